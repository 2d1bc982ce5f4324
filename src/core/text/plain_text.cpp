/*
 * Turns a file's raw bytes into lines of UTF-8. plainTextLines decodes everything before it
 * splits, so it can look for line ends as single bytes even when the file was UTF-16.
 */
#include "core/text/plain_text.h"

#include "core/text/text_decode.h"

namespace tavelin {

std::string decodeText(std::string_view b) {
  if (b.size() >= 2 && (unsigned char)b[0] == 0xFF && (unsigned char)b[1] == 0xFE)
    return utf16ToUtf8(b.substr(2), false);
  if (b.size() >= 2 && (unsigned char)b[0] == 0xFE && (unsigned char)b[1] == 0xFF)
    return utf16ToUtf8(b.substr(2), true);
  if (isValidUtf8(b)) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
    return std::string(b);
  }
  // Windows-1252 gives every byte a reading, so it can only be the last resort.
  std::string out;
  out.reserve(b.size() + b.size() / 8);
  appendWindows1252AsUtf8(out, b);
  return out;
}

std::vector<std::string> plainTextLines(std::string_view bytes) {
  const std::string text = decodeText(bytes);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back(text, start, i - start);
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Runs for empty text too, so there is at least one line; "a\r\n" gives "a" and "".
  lines.emplace_back(text, start);
  return lines;
}

}  // namespace tavelin
