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

struct FileIdentity {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeSeconds = 0;
  long mtimeNanoseconds = 0;
  // Set when the modification time cannot show a later change (a coarse clock,
  // or a change within the same tick): then the content decides.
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

// The identity of the open file `fd` now, whose whole content is `content`.
// Returns an unknown identity when fstat fails.
FileIdentity identityOfOpenFile(int fd, std::string_view content);

// Compares what is under `path` now (following symbolic links) with `known`.
DiskState diskStateOf(const std::string& path, const FileIdentity& known);

// The hash the identity keeps of a file's content.
std::uint64_t contentHash(std::string_view content);

}  // namespace tavelin
