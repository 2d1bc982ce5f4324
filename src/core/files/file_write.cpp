#include "core/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "core/files/io_errors.h"

namespace tavelin {

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;
// As many symbolic links as the system follows in one path.
constexpr int kMaxLinkHops = 40;

FileWriteResult failed(WriteStage stage, int error) {
  FileWriteResult r;
  r.error = error;
  r.stage = stage;
  return r;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The name a save writes to: symbolic links are followed, even to a target
// that does not exist yet, so the link itself stays.
int resolveLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = ::readlink(target.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return errno;
    std::string next(buf.data(), static_cast<std::size_t>(n));
    target = next.front() == '/' ? next : folderOf(target) + "/" + next;
  }
  return ELOOP;
}

void syncFolderOf(const std::string& path) {
  // The rename is durable only once the folder is; a folder that cannot be
  // synced still holds the complete file.
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A new file beside the target, renamed over it once it is complete.
FileWriteResult replaceByRename(const std::string& target, std::string_view bytes,
                                const struct stat* old) {
  std::string temp = target + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return failed(WriteStage::Create, errno);
  if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Only the owner of the old file or root may keep it; otherwise the new file is the user's.
    [[maybe_unused]] const int kept = ::fchown(fd, old->st_uid, old->st_gid);
  }
  FileWriteResult r;
  r.stage = WriteStage::Write;
  if (::fchmod(fd, old ? old->st_mode & 0777 : newFileMode()) != 0) r.error = errno;
  if (r.error == 0) r.error = writeAll(fd, bytes);
  if (r.error == 0 && ::fsync(fd) != 0) r.error = errno;
  if (r.error == 0) r.identity = identityOfOpenFile(fd, bytes);
  if (::close(fd) != 0 && r.error == 0) r.error = errno;
  if (r.error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) r.error = errno;
  if (r.error != 0) {
    ::unlink(temp.c_str());
    r.identity = {};
    return r;
  }
  syncFolderOf(target);
  r.stage = WriteStage::Done;
  return r;
}

// Copies all of `from` (from its start) to `to` at its start and cuts `to` there;
// returns 0 or the system's error code.
int copyWhole(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) < 0 || ::lseek(to, 0, SEEK_SET) < 0) return errno;
  std::vector<char> chunk(kCopyChunk);
  off_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(from, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (const int error = writeAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(n)))) return error;
    copied += n;
  }
  if (::ftruncate(to, copied) != 0) return errno;
  return ::fsync(to) != 0 ? errno : 0;
}

int overwrite(int fd, std::string_view bytes) {
  if (::lseek(fd, 0, SEEK_SET) < 0) return errno;
  if (const int error = writeAll(fd, bytes)) return error;
  if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return ::fsync(fd) != 0 ? errno : 0;
}

// The file itself is overwritten, so that its other names see the new content.
FileWriteResult writeInPlace(const std::string& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failed(WriteStage::Create, errno);
  std::string copyName = target + ".old-XXXXXX";
  const int copy = ::mkostemp(copyName.data(), O_CLOEXEC);
  if (copy < 0) {
    const int error = errno;
    ::close(fd);
    return failed(WriteStage::Create, error);
  }
  FileWriteResult r;
  r.stage = WriteStage::Write;
  r.error = copyWhole(fd, copy);
  bool keepCopy = false;
  if (r.error == 0) {
    r.error = overwrite(fd, bytes);
    if (r.error == 0) r.identity = identityOfOpenFile(fd, bytes);
    // Should the old content not go back, its copy is all that is left of it.
    if (r.error != 0) keepCopy = copyWhole(copy, fd) != 0;
  }
  ::close(copy);
  if (::close(fd) != 0 && r.error == 0) {
    r.error = errno;
    r.identity = {};
  }
  if (!keepCopy) ::unlink(copyName.c_str());
  if (r.error == 0) r.stage = WriteStage::Done;
  return r;
}

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

FileWriteResult writeFileSafely(const std::string& path, std::string_view bytes) {
  std::string target;
  if (const int error = resolveLinks(path, target)) return failed(WriteStage::Create, error);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return failed(WriteStage::Create, errno);
    return replaceByRename(target, bytes, nullptr);
  }
  if (S_ISDIR(info.st_mode)) return failed(WriteStage::Create, EISDIR);
  if (!S_ISREG(info.st_mode)) return failed(WriteStage::Create, kNotRegularFile);
  if (info.st_nlink > 1) return writeInPlace(target, bytes);
  return replaceByRename(target, bytes, &info);
}

}  // namespace tavelin
