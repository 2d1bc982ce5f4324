// Plain-text documents: a file that is not RTF loads as lines of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

// The file's text as UTF-8: UTF-8 (a byte-order mark dropped) when the bytes
// are valid UTF-8, UTF-16 when they start with its byte-order mark, else Windows-1252.
std::string decodeText(std::string_view bytes);

// One line per paragraph: LF, CR LF and a lone CR each end a line. A final
// line end starts one more, empty line, so the text keeps its last break.
std::vector<std::string> plainTextLines(std::string_view bytes);

}  // namespace tavelin
