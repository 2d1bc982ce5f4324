#include "core/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>

namespace tavelin {

namespace {

constexpr std::size_t kFirstChunk = 64 * 1024;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

FileReadResult failure(int error) {
  FileReadResult result;
  result.error = error;
  return result;
}

// Opens a regular file of at most maxBytes (by its size now) for reading, and
// tells its metadata: 0, or the error of a file that is not one.
int openRegularFile(const std::string& path, std::size_t maxBytes, int& fd, struct stat& info) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before fstat can refuse it.
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  if (::fstat(fd, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return kNotRegularFile;
  if (info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) return kFileTooLarge;
  return 0;
}

// The piece readFileInPieces reads at a time: large for few calls, small
// enough to stay in the processor's cache.
constexpr std::size_t kPieceBytes = 256 * 1024;

}  // namespace

FileReadResult readWholeFile(const std::string& path, std::size_t maxBytes) {
  // The clock before the metadata: a change after this moment is one the identity has not seen.
  timespec seenAt{};
  ::clock_gettime(CLOCK_REALTIME, &seenAt);
  int fd = -1;
  struct stat info {};
  const int refused = openRegularFile(path, maxBytes, fd, info);
  const FileDescriptor file(fd);
  if (refused != 0) return failure(refused);

  // One byte beyond the limit is enough to tell a file that is too large.
  const std::size_t capacity =
      maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1 : maxBytes;
  // The size fstat reports is a hint: the file may change, and some report 0.
  const auto reported = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  FileReadResult result;
  result.bytes.resize(std::min(std::max(reported + 1, kFirstChunk), capacity));
  std::size_t used = 0;
  for (;;) {
    if (used == result.bytes.size()) {
      if (used >= capacity) break;
      result.bytes.resize(std::min(capacity, std::max(used * 2, kFirstChunk)));
    }
    const ssize_t n = ::read(file.get(), result.bytes.data() + used, result.bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  if (used > maxBytes) return failure(kFileTooLarge);
  result.bytes.resize(used);
  result.identity = identityOf(info, seenAt, result.bytes);
  return result;
}

int readFileInPieces(const std::string& path, std::size_t maxBytes,
                     const std::function<void(std::string_view)>& onPiece) {
  int fd = -1;
  struct stat info {};
  const int refused = openRegularFile(path, maxBytes, fd, info);
  const FileDescriptor file(fd);
  if (refused != 0) return refused;
  const std::unique_ptr<char[]> piece(new char[kPieceBytes]);
  std::size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(file.get(), piece.get(), kPieceBytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    total += static_cast<std::size_t>(n);
    if (total > maxBytes) return kFileTooLarge;
    onPiece(std::string_view(piece.get(), static_cast<std::size_t>(n)));
  }
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace tavelin
