// tavelin-sheet's word commands: the counts of a document's marks (--stats)
// and its words of one mark (--words), for any document the program opens.
#pragma once

#include <optional>

namespace tavelin::cli {

// Runs --stats or --words when the arguments ask for one and returns the exit
// status; nothing when they ask for neither (or for help or the version).
std::optional<int> runWordCommand(int argc, char** argv);

}  // namespace tavelin::cli
