#include "core/files/io_errors.h"

#include <cerrno>
#include <cstring>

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

const char* const kNotRegularFileText = "Not a regular file";
const char* const kNotTextDocumentText = "Not a text document";

std::string unknownCode(int errnoValue) { return "I/O error " + std::to_string(errnoValue); }

}  // namespace

std::string ioErrorText(int errnoValue) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == errnoValue) return entry.text;
  }
  return systemErrorText(errnoValue);
}

std::string systemErrorText(int errnoValue) {
  if (errnoValue == kNotRegularFile) return kNotRegularFileText;
  if (errnoValue == kNotTextDocument) return kNotTextDocumentText;
  if (errnoValue <= 0) return unknownCode(errnoValue);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // Untranslated: the rest of the message is English too.
  const char* text = ::strerrordesc_np(errnoValue);
  return text ? std::string(text) : unknownCode(errnoValue);
#else
  const std::string text = std::strerror(errnoValue);
  return text.rfind("Unknown error", 0) == 0 ? unknownCode(errnoValue) : text;
#endif
}

}  // namespace tavelin
