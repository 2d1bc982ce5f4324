#include "core/model/editor_limits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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
  // Eight ASCII bytes at a time, most of any text: eight units, and no sequence goes on.
  std::size_t i = 0;
  for (std::uint64_t eight; i + 8 <= utf8.size(); i += 8) {
    std::memcpy(&eight, utf8.data() + i, 8);
    if (eight & 0x8080808080808080ull) break;
    n += 8;
    awaited = 0;
  }
  for (const char c : utf8.substr(i)) {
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

std::size_t rtfParWords(std::string_view rtf) {
  std::size_t n = 0;
  const char* p = rtf.data();
  const char* const end = p + rtf.size();
  while (end - p >= 4) {
    p = static_cast<const char*>(std::memchr(p, '\\', std::size_t(end - p - 3)));
    if (!p) break;
    if (p[1] == 'p' && p[2] == 'a' && p[3] == 'r') {
      const bool more = end - p > 4 && ((p[4] | 0x20) >= 'a' && (p[4] | 0x20) <= 'z');
      n += !more;
      p += 4;
    } else {
      p += 1 + (p[1] == '\\');
    }
  }
  return n;
}

}  // namespace tavelin
