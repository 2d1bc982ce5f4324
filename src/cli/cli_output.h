// What every command of tavelin-sheet writes: its output and its error reports.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavelin::cli {

constexpr const char* kProgram = "tavelin-sheet";
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// "tavelin-sheet: WHAT: the error's text" on standard error.
void report(const std::string& what, int error);

// The message, translated with its %1, %2... filled in, and a pointer to
// --help on standard error; returns kExitUsage.
int usageError(const char* english, std::initializer_list<std::string_view> arguments = {});

// Writes bytes to standard output; reports a failure and returns kExitFailure, else 0.
int writeStandardOutput(std::string_view bytes);

}  // namespace tavelin::cli
