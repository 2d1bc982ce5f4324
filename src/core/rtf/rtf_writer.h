// Tavelin's RTF writer: the rich-text model out as 7-bit ASCII RTF. Every character outside
// ASCII is written as \uN with a '?' fallback; explicit black and automatic colour stay apart.
#pragma once

#include <string>

#include "core/model/rich_text.h"

namespace tavelin {

std::string writeRtf(const Document& doc);

}  // namespace tavelin
