#include "core/files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <vector>

namespace tavelin {

namespace {

// The content is hashed in slices of this size, so that a file on disk hashes
// the same as its bytes in memory without being read whole.
constexpr std::size_t kHashSlice = 64 * 1024;

// The coarsest modification clock in use (FAT counts in two seconds). A change
// closer than this to the time stamp the identity saw may keep that stamp.
constexpr std::int64_t kCoarsestTickNs = 2'000'000'000;

std::uint64_t mix(std::uint64_t h, std::uint64_t slice) {
  return h ^ (slice + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

std::int64_t nanoseconds(std::int64_t seconds, long ns) { return seconds * 1'000'000'000 + ns; }

// Hashes an open file as contentHash hashes its bytes; false when reading fails.
bool hashOpenFile(int fd, std::uint64_t& hash) {
  std::vector<char> slice(kHashSlice);
  hash = 0;
  off_t offset = 0;
  for (;;) {
    std::size_t filled = 0;
    while (filled < slice.size()) {
      const ssize_t n = ::pread(fd, slice.data() + filled, slice.size() - filled, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      filled += static_cast<std::size_t>(n);
      offset += n;
    }
    if (filled == 0) return true;
    hash = mix(hash, std::hash<std::string_view>()(std::string_view(slice.data(), filled)));
    if (filled < slice.size()) return true;
  }
}

bool sameMetadata(const struct stat& info, const FileIdentity& known) {
  return info.st_dev == known.device && info.st_ino == known.inode && info.st_size == known.size &&
         std::int64_t(info.st_mtim.tv_sec) == known.mtimeSeconds &&
         info.st_mtim.tv_nsec == known.mtimeNanoseconds;
}

}  // namespace

std::uint64_t contentHash(std::string_view content) {
  std::uint64_t hash = 0;
  for (std::size_t at = 0; at < content.size(); at += kHashSlice)
    hash = mix(hash, std::hash<std::string_view>()(content.substr(at, kHashSlice)));
  return hash;
}

FileIdentity identityOf(const struct stat& info, const timespec& seenAt, std::string_view content) {
  FileIdentity id;
  id.known = true;
  id.device = info.st_dev;
  id.inode = info.st_ino;
  id.size = info.st_size;
  id.mtimeSeconds = std::int64_t(info.st_mtim.tv_sec);
  id.mtimeNanoseconds = info.st_mtim.tv_nsec;
  const std::int64_t age =
      nanoseconds(seenAt.tv_sec, seenAt.tv_nsec) - nanoseconds(id.mtimeSeconds, id.mtimeNanoseconds);
  // Whole seconds: a file system (or a copy) that keeps no finer time.
  id.byContent = id.mtimeNanoseconds == 0 || age < kCoarsestTickNs;
  if (id.byContent) id.contentHash = contentHash(content);
  return id;
}

FileIdentity identityOfOpenFile(int fd, std::string_view content) {
  // The clock is read first: a change after this moment is one the identity has not seen.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {};
  return identityOf(info, now, content);
}

DiskState diskStateOf(const std::string& path, const FileIdentity& known) {
  if (!known.known) return DiskState::Unchanged;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? DiskState::Gone : DiskState::Unchanged;
  if (!sameMetadata(info, known)) return DiskState::Changed;
  if (!known.byContent || !S_ISREG(info.st_mode)) return DiskState::Unchanged;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return DiskState::Unchanged;
  std::uint64_t hash = 0;
  const bool read = hashOpenFile(fd, hash);
  ::close(fd);
  return read && hash != known.contentHash ? DiskState::Changed : DiskState::Unchanged;
}

}  // namespace tavelin
