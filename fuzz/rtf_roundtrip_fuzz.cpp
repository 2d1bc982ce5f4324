// Read, write, read again: the writer's output is 7-bit with balanced braces, reads back
// without damage to the same document, and writing that gives the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool sevenBitBalanced(const std::string& s) {
  long depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    if (s[i] == '\\') {
      ++i;
      if (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x80) return false;
      continue;
    }
    if (s[i] == '{') ++depth;
    if (s[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const tavelin::RtfReadResult first = tavelin::readRtf(in);
  if (first.status == tavelin::RtfStatus::NotRtf) return 0;
  const std::string written = tavelin::writeRtf(first.document);
  require(sevenBitBalanced(written));
  const tavelin::RtfReadResult second = tavelin::readRtf(written);
  require(second.status == tavelin::RtfStatus::Ok);
  require(second.document == tavelin::normalized(first.document));
  require(tavelin::writeRtf(second.document) == written);
  return 0;
}
