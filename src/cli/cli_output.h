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

// Standard output through one large buffer, written out whenever it fills: a
// long listing is never held whole, nor written a line at a time.
class StandardOutput {
 public:
  StandardOutput();
  void add(std::string_view bytes);
  // Writes what is left; 0, or kExitFailure once a write failed (reported once,
  // and nothing written after it).
  int finish();

 private:
  std::string buffer_;
  int status_ = 0;
};

}  // namespace tavelin::cli
