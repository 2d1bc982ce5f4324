// Reading a whole file into memory, for word lists and documents.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

namespace tavelin {

// The error of a file that holds more than the reader was allowed to take.
constexpr int kFileTooLarge = EFBIG;

// A limit for word lists: far beyond any real list, while its sheet (about two
// and a half times the list) still fits in memory.
constexpr std::size_t kMaxWordListBytes = std::size_t(256) << 20;

struct FileReadResult {
  int error = 0;  // 0, a system error code (errno), or kFileTooLarge
  std::string bytes;
};

// Reads the whole of a regular file. A folder gives EISDIR; a FIFO, device or
// socket gives EINVAL, and is never read, so a FIFO without a writer does not
// block. More than maxBytes gives kFileTooLarge. On error, bytes is empty.
FileReadResult readWholeFile(const std::string& path, std::size_t maxBytes);

// True when path names a regular file (following symbolic links).
bool isRegularFile(const std::string& path);

}  // namespace tavelin
