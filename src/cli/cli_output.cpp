#include "cli/cli_output.h"

#include <unistd.h>

#include <cstdio>

#include "core/files/file_write.h"
#include "core/files/io_errors.h"

namespace tavelin::cli {

void report(const std::string& what, int error) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), ioErrorText(error).c_str());
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram, message.c_str(),
               kProgram);
  return kExitUsage;
}

int writeStandardOutput(std::string_view bytes) {
  if (const int error = writeAll(STDOUT_FILENO, bytes)) {
    report("standard output", error);
    return kExitFailure;
  }
  return 0;
}

}  // namespace tavelin::cli
