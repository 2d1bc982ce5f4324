/*
 * Turns an errno value into a message by searching a small table from the top; several codes share
 * one text, and a code that is not listed is shown by its number.
 */
#include "core/io_errors.h"

#include <cerrno>

namespace tavelin {

namespace {

struct ErrorText {
  int code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {ENOENT, "File not found"},
    {ENOTDIR, "Invalid filename"},
    {ENAMETOOLONG, "Invalid filename"},
    {EINVAL, "Invalid filename"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files"},
    {EACCES, "File access denied"},
    {EPERM, "File access denied"},
    {ENOSPC, "Disk full"},
    {EFBIG, "File too large"},
};

}  // namespace

std::string ioErrorText(int errnoValue) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == errnoValue) return entry.text;
  }
  return "I/O error " + std::to_string(errnoValue);
}

}  // namespace tavelin
