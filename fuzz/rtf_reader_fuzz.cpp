// Any bytes: the reader returns without a crash or a sanitizer report, and what it returns
// keeps the model's rules.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text/code_pages.h"
#include "core/rtf/rtf_reader.h"

namespace {

// Passes the fuzzer's bytes to the RTF reader and aborts, which the fuzzer records as a crash,
// when a check on the result fails. Input reported as NotRtf ends the run before the document is
// looked at.
void require(bool ok) {
  if (!ok) std::abort();
}

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    // A replacement character may stand for bad bytes or really be in the text; only the latter is
    // spelled EF BF BD at the starting offset.
    if (tavelin::nextUtf8(s, i) == tavelin::kReplacementChar && s.compare(at, 3, "\xEF\xBF\xBD") != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const tavelin::RtfReadResult r = tavelin::readRtf(in);
  if (r.status == tavelin::RtfStatus::NotRtf) return 0;
  require(r.errorOffset <= size);
  require(!r.document.paragraphs.empty());
  // Normalizing again must change nothing.
  require(r.document == tavelin::normalized(r.document));
  for (const tavelin::Paragraph& p : r.document.paragraphs)
    for (const tavelin::Run& run : p.runs) {
      require(validUtf8(run.text) && run.text.find('\0') == std::string::npos);
      require(validUtf8(run.format.fontName));
      require(run.format.halfPoints >= 2 && run.format.halfPoints <= 3276);
    }
  return 0;
}
