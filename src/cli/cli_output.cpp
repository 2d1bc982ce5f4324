/*
 * Sends a command's results to standard output and its problems to standard error, and turns the
 * outcome into an exit status. Long listings gather in a buffer that goes out through the same
 * function as a single write, so a failure is reported alike on both paths.
 */
#include "cli/cli_output.h"

#include <unistd.h>

#include <cstdio>

#include "cli/sheet_texts.h"
#include "core/files/file_write.h"
#include "core/files/io_errors.h"

namespace tavelin::cli {

void report(const std::string& what, int error) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), text(ioErrorText(error).c_str()).c_str());
}

int usageError(const char* english, std::initializer_list<std::string_view> arguments) {
  const std::string more =
      text(QT_TRANSLATE_NOOP("tavelin-sheet", "Try '%1 --help' for more information."), {kProgram});
  std::fprintf(stderr, "%s: %s\n%s\n", kProgram, text(english, arguments).c_str(), more.c_str());
  return kExitUsage;
}

int writeStandardOutput(std::string_view bytes) {
  if (const int error = writeAll(STDOUT_FILENO, bytes)) {
    report(text(QT_TRANSLATE_NOOP("tavelin-sheet", "standard output")), error);
    return kExitFailure;
  }
  return 0;
}

namespace {

constexpr std::size_t kOutputPieceBytes = std::size_t(1) << 20;

}  // namespace

StandardOutput::StandardOutput() { buffer_.reserve(kOutputPieceBytes); }

void StandardOutput::add(std::string_view bytes) {
  if (status_ != 0) return;
  buffer_ += bytes;
  // The piece is appended whole before this test, so the buffer can pass 1 MiB: 1,048,570 bytes
  // held plus 10 added go out together as 1,048,580.
  if (buffer_.size() < kOutputPieceBytes) return;
  status_ = writeStandardOutput(buffer_);
  buffer_.clear();
}

int StandardOutput::finish() {
  if (status_ == 0) status_ = writeStandardOutput(buffer_);
  buffer_.clear();
  return status_;
}

}  // namespace tavelin::cli
