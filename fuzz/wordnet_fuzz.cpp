// A damaged WordNet database must give entries or no entry, never a crash or a
// hang: the input is split at NUL bytes into the verb index, data and exception
// files of a database in a temporary folder, and a few words are looked up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "core/definitions/wordnet.h"

namespace {

const std::string& folder() {
  static const std::string path = [] {
    std::string pattern = "/tmp/tavelin-wordnet-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    for (const char* part : {"noun", "adj", "adv"}) {
      std::ofstream(pattern + "/index." + part);
      std::ofstream(pattern + "/data." + part);
    }
    return pattern;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"index.verb", "data.verb", "verb.exc"}) {
    const std::size_t nul = rest.find('\0');
    std::ofstream(folder() + "/" + name, std::ios::binary | std::ios::trunc) << rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
  }
  const auto wordNet = tavelin::openWordNet(folder());
  for (const char* word : {"abate", "abated", "ran", "a", "zzz"}) {
    const tavelin::WordDefinition d = wordNet->lookUp(word);
    if (d.status == tavelin::LookupStatus::Found && d.parts.empty()) std::abort();
    (void)tavelin::definitionText(d);
  }
  return 0;
}
