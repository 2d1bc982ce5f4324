// tavelin-sheet --ipa WORD and --say WORD -o FILE.wav: a word's pronunciation
// and its sound, from the same voice as the window's.
#pragma once

#include <optional>

namespace tavelin::cli {

// The exit status when the arguments ask for --ipa or --say; nothing otherwise.
std::optional<int> runSpeechCommand(int argc, char** argv);

}  // namespace tavelin::cli
