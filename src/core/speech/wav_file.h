// A WAV file of speech: RIFF, one channel of 16-bit PCM at the speech's rate.
#pragma once

#include <string>

#include "core/speech/voice.h"

namespace tavelin {

std::string wavFileBytes(const Speech& speech);

}  // namespace tavelin
