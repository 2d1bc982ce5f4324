#include "cli/define_command.h"

#include <cstdio>

#include "cli/cli_output.h"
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
  return cli::writeStandardOutput(definitionText(definition));
}

}  // namespace tavelin
