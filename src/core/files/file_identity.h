// What a file was when the program last read or wrote it, so that a save can
// tell whether another program has changed it since.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin {

// Up to this size a file is compared by its content too: another program may
// put back the old time stamp after a change of the same size.
constexpr off_t kCompareContentBytes = off_t(64) << 20;

struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeSeconds = 0;
  long mtimeNanoseconds = 0;
  // Set when the content decides, not only the time stamp: for every file of at
  // most kCompareContentBytes, and for a larger one whose modification time
  // cannot show a later change (a coarse clock, or a change within the same tick).
  bool byContent = false;
  std::uint64_t contentHash = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class DiskState {
  Unchanged,  // as it was read or written (or nothing was known of it)
  Changed,    // another program has written, replaced or touched it
  Gone,       // no file under the name any more
};

// The identity of a file whose metadata `info` was taken at `seenAt` (the real-time
// clock, read just before) and whose whole content is `content`.
FileIdentity identityOf(const struct stat& info, const timespec& seenAt, std::string_view content);

// The same, from the hash of the content (as ContentHasher makes it).
FileIdentity identityOfHashed(const struct stat& info, const timespec& seenAt, std::uint64_t hash);

// The identity of the open file `fd` now, whose whole content hashes to `hash`.
// Returns an unknown identity when fstat fails.
FileIdentity identityOfOpenFile(int fd, std::uint64_t hash);

// Compares what is under `path` now (following symbolic links) with `known`.
DiskState diskStateOf(const std::string& path, const FileIdentity& known);

// The hash the identity keeps of a file's content.
std::uint64_t contentHash(std::string_view content);

// contentHash of content that comes in pieces: the same value whatever the pieces.
class ContentHasher {
 public:
  void add(std::string_view piece);
  std::uint64_t value() const;

 private:
  std::uint64_t hash_ = 0;
  std::string slice_;  // the part of the current slice seen so far
};

// The hash of what the open file `fd` holds, read from its start; false when reading fails.
bool hashOpenFile(int fd, std::uint64_t& hash);

// True when the two names lead to the same file (after following symbolic
// links), or are the same name.
bool namesSameFile(const std::string& a, const std::string& b);

}  // namespace tavelin
