// Plays speech on the system's sound device through pcaudiolib (PulseAudio or
// ALSA, as the system has), loaded when first needed. Playing blocks until the
// sound has been played: call it off the window's thread.
#pragma once

#include <string>

#include "core/speech/voice.h"

namespace tavelin {

// Why nothing can be played at `sampleRate` (no library, no device), in English; "" when it can.
std::string soundDeviceProblem(int sampleRate);

// Plays the whole speech; false with `reason` set when it cannot.
bool playSpeech(const Speech& speech, std::string* reason);

}  // namespace tavelin
