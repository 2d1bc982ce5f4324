/*
 * Looks a word up in the WordNet database of the default folder and prints either its senses or
 * one line of reason. The status is tested first, so the definition is formatted only when an
 * entry was found.
 */
#include "cli/define_command.h"

#include <cstdio>

#include "cli/cli_output.h"
#include "cli/sheet_texts.h"
#include "core/definitions/wordnet.h"

namespace tavelin {

int defineCommand(const std::string& program, const std::string& word) {
  const WordDefinition definition = openWordNet(defaultWordNetFolder())->lookUp(word);
  if (definition.status != LookupStatus::Found) {
    // notInstalledText and noEntryText, in the user's language.
    const std::string why =
        definition.status == LookupStatus::NotInstalled
            ? cli::text(QT_TRANSLATE_NOOP("tavelin-sheet", "The WordNet dictionary is not installed; install the "
                                                           "package %1 to see definitions."),
                        {kWordNetPackage})
            : cli::text(QT_TRANSLATE_NOOP("tavelin-sheet", "No entry for '%1'."), {word});
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    return 1;
  }
  // A failed write also gives 1, after its own error line.
  return cli::writeStandardOutput(definitionText(definition));
}

}  // namespace tavelin
