#include "cli/define_command.h"

#include <cstdio>

#include "core/definitions/wordnet.h"

namespace tavelin {

int defineCommand(const std::string& program, const std::string& word) {
  const WordDefinition definition = openWordNet(defaultWordNetFolder())->lookUp(word);
  if (definition.status != LookupStatus::Found) {
    const std::string why =
        definition.status == LookupStatus::NotInstalled ? notInstalledText() : noEntryText(word);
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    return 1;
  }
  std::fputs(definitionText(definition).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tavelin
