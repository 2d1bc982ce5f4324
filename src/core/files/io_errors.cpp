/*
 * Turns error numbers from file work into English messages: a table of preferred wordings is
 * searched first, then the program's own two codes, then the C library's text, with the bare
 * number as last resort.
 */
#include "core/files/io_errors.h"

#include <cerrno>
#include <cstring>

#include "core/text/translatable.h"

namespace tavelin {

namespace {

// Translated where tavelin-sheet shows them.
struct ErrorText {
  int code;
  const char* text;
};

// kFileTooLarge is EFBIG, so a file over the reader's limit gets its wording here.
constexpr ErrorText kErrorTexts[] = {
    {ENOENT, QT_TRANSLATE_NOOP("tavelin-sheet", "File not found")},
    {ENOTDIR, QT_TRANSLATE_NOOP("tavelin-sheet", "Invalid filename")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("tavelin-sheet", "Invalid filename")},
    {EINVAL, QT_TRANSLATE_NOOP("tavelin-sheet", "Invalid filename")},
    {EMFILE, QT_TRANSLATE_NOOP("tavelin-sheet", "Too many open files")},
    {ENFILE, QT_TRANSLATE_NOOP("tavelin-sheet", "Too many open files")},
    {EACCES, QT_TRANSLATE_NOOP("tavelin-sheet", "File access denied")},
    {EPERM, QT_TRANSLATE_NOOP("tavelin-sheet", "File access denied")},
    {ENOSPC, QT_TRANSLATE_NOOP("tavelin-sheet", "Disk full")},
    {EFBIG, QT_TRANSLATE_NOOP("tavelin-sheet", "File too large")},
};

const char* const kNotRegularFileText = QT_TRANSLATE_NOOP("tavelin-sheet", "Not a regular file");
const char* const kNotTextDocumentText = QT_TRANSLATE_NOOP("tavelin-sheet", "Not a text document");

std::string unknownCode(int errnoValue) { return "I/O error " + std::to_string(errnoValue); }

}  // namespace

// A code without a table entry falls through: EISDIR gets the library's "Is a directory".
std::string ioErrorText(int errnoValue) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == errnoValue) return entry.text;
  }
  return systemErrorText(errnoValue);
}

std::string systemErrorText(int errnoValue) {
  // Both codes are tested before the sign check and the library lookup, which do not know them.
  if (errnoValue == kNotRegularFile) return kNotRegularFileText;
  if (errnoValue == kNotTextDocument) return kNotTextDocumentText;
  // Without this, 0 would read "Success" in an error message; it gives "I/O error 0".
  if (errnoValue <= 0) return unknownCode(errnoValue);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
  // Untranslated: the rest of the message is English too.
  const char* text = ::strerrordesc_np(errnoValue);
  // The library returns null for a number it does not know.
  return text ? std::string(text) : unknownCode(errnoValue);
#else
  const std::string text = std::strerror(errnoValue);
  // rfind from position 0 matches only a prefix, so "Unknown error 9999" becomes "I/O error 9999",
  // as in the other branch.
  return text.rfind("Unknown error", 0) == 0 ? unknownCode(errnoValue) : text;
#endif
}

}  // namespace tavelin
