// tavelin-sheet --define WORD: a word's senses from the system's WordNet.
#pragma once

#include <string>

namespace tavelin {

// Prints the entry on standard output and returns 0, or prints the reason on
// standard error and returns 1 when there is no entry or no database.
int defineCommand(const std::string& program, const std::string& word);

}  // namespace tavelin
