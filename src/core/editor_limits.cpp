#include "core/editor_limits.h"

#include <algorithm>

namespace tavelin {

EditorLimits EditorLimits::forInput(std::size_t inputBytes) {
  EditorLimits l;
  l.paragraphs = std::max(kMinEditorParagraphs, inputBytes / kInputBytesPerEditorParagraph);
  l.paragraphLength = kMaxEditorParagraphLength;
  return l;
}

std::size_t EditorLimitCounter::utf16Length(std::string_view utf8) {
  // A sequence is one unit, a four-byte one two; a stray continuation byte
  // shows as U+FFFD, one unit too.
  std::size_t n = 0;
  int awaited = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) == 0x80 && awaited > 0) {
      --awaited;
      continue;
    }
    ++n;
    awaited = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    n += b >= 0xF0;
  }
  return n;
}

}  // namespace tavelin
