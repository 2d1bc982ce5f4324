#include "core/files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <algorithm>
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

void ContentHasher::add(std::string_view piece) {
  while (!piece.empty()) {
    if (slice_.empty() && piece.size() >= kHashSlice) {
      hash_ = mix(hash_, std::hash<std::string_view>()(piece.substr(0, kHashSlice)));
      piece.remove_prefix(kHashSlice);
      continue;
    }
    const std::size_t take = std::min(piece.size(), kHashSlice - slice_.size());
    slice_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    if (slice_.size() == kHashSlice) {
      hash_ = mix(hash_, std::hash<std::string_view>()(slice_));
      slice_.clear();
    }
  }
}

std::uint64_t ContentHasher::value() const {
  return slice_.empty() ? hash_ : mix(hash_, std::hash<std::string_view>()(slice_));
}

bool hashOpenFile(int fd, std::uint64_t& hash) {
  std::vector<char> slice(kHashSlice);
  ContentHasher hasher;
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, slice.data(), slice.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    hasher.add(std::string_view(slice.data(), static_cast<std::size_t>(n)));
    offset += n;
  }
  hash = hasher.value();
  return true;
}

bool namesSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat x {}, y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

namespace {

// Whether a file's later change could hide from its metadata, so that the content must decide.
bool comparedByContent(const FileIdentity& id, const timespec& seenAt) {
  if (id.size <= kCompareContentBytes) return true;
  const std::int64_t age =
      nanoseconds(seenAt.tv_sec, seenAt.tv_nsec) - nanoseconds(id.mtimeSeconds, id.mtimeNanoseconds);
  // Whole seconds: a file system (or a copy) that keeps no finer time.
  return id.mtimeNanoseconds == 0 || age < kCoarsestTickNs;
}

FileIdentity metadataIdentity(const struct stat& info, const timespec& seenAt) {
  FileIdentity id;
  id.known = true;
  id.device = info.st_dev;
  id.inode = info.st_ino;
  id.size = info.st_size;
  id.mtimeSeconds = std::int64_t(info.st_mtim.tv_sec);
  id.mtimeNanoseconds = info.st_mtim.tv_nsec;
  id.byContent = comparedByContent(id, seenAt);
  return id;
}

}  // namespace

FileIdentity identityOf(const struct stat& info, const timespec& seenAt, std::string_view content) {
  FileIdentity id = metadataIdentity(info, seenAt);
  if (id.byContent) id.contentHash = contentHash(content);
  return id;
}

FileIdentity identityOfHashed(const struct stat& info, const timespec& seenAt, std::uint64_t hash) {
  FileIdentity id = metadataIdentity(info, seenAt);
  if (id.byContent) id.contentHash = hash;
  return id;
}

FileIdentity identityOfOpenFile(int fd, std::uint64_t hash) {
  // The clock is read first: a change after this moment is one the identity has not seen.
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {};
  return identityOfHashed(info, now, hash);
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
