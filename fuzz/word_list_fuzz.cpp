// Any bytes must convert: the sheet is valid UTF-8 without line breaks or
// control characters inside its rows, and has no more rows than lines allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheets/study_sheet.h"
#include "core/text/text_decode.h"
#include "core/sheets/word_list.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool wordList = tavelin::isWordListContent(bytes);
  (void)wordList;

  const std::vector<std::string> lines = tavelin::studySheetLines(bytes);
  // Every word takes at least its line end, and a UTF-16 character two bytes.
  check(!lines.empty());
  check(lines.size() <= size / 4 + 2);

  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    check(tavelin::isValidUtf8(line));
    check(line.size() >= tavelin::kSheetIndent + tavelin::kSheetLabelWidth + 1);
    check(line.compare(0, tavelin::kSheetIndent, "   ") == 0);
    for (char c : line) {
      const auto b = static_cast<unsigned char>(c);
      check(b >= 0x20 || b == '\t');
      check(b != 0x7F);
    }
    if (i > 0) joined += '\n';
    joined += line;
  }
  check(tavelin::studySheetText(bytes) == joined);
  return 0;
}
