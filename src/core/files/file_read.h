// Reading a whole file into memory, for word lists and documents.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/files/file_identity.h"
#include "core/files/io_errors.h"

namespace tavelin {

// The error of a file that holds more than the reader was allowed to take.
constexpr int kFileTooLarge = EFBIG;

// A limit for word lists: far beyond any real list, while its sheet (about two
// and a half times the list) still fits in memory.
constexpr std::size_t kMaxWordListBytes = std::size_t(256) << 20;

struct FileReadResult {
  int error = 0;  // 0, a system error code (errno), kFileTooLarge or kNotRegularFile
  std::string bytes;
  FileIdentity identity;  // of the file as it was read
};

// Reads the whole of a regular file. A folder gives EISDIR; a FIFO, device or
// socket gives kNotRegularFile, and is never read, so a FIFO without a writer
// does not block. A file whose size is over maxBytes gives kFileTooLarge before
// any of it is read, as does one that grows past it while it is read. On
// error, bytes is empty.
FileReadResult readWholeFile(const std::string& path, std::size_t maxBytes);

// Reads a regular file a piece at a time, for a reader that needs no more
// of it at once: onPiece gets each piece (valid during the call). The same
// refusals as readWholeFile before any of it is read; a file that grows past
// maxBytes gives kFileTooLarge after the pieces up to there. Returns 0 or
// the error.
int readFileInPieces(const std::string& path, std::size_t maxBytes,
                     const std::function<void(std::string_view)>& onPiece);

// True when path names a regular file (following symbolic links).
bool isRegularFile(const std::string& path);

}  // namespace tavelin
