#include "core/files/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "core/files/file_rights.h"
#include "core/files/io_errors.h"
#include "core/files/save_companions.h"
#include "core/files/save_journal.h"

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

void (*stepHook)(WriteStep) = nullptr;

void reached(WriteStep step) {
  if (stepHook) stepHook(step);
}

// Writes the content to `fd` from its start, keeping its hash and its size.
struct ContentOnDisk {
  int error = 0;
  off_t size = 0;
  std::uint64_t hash = 0;
};

ContentOnDisk writeContent(int fd, const ContentWriter& content, bool inPlace) {
  ContentOnDisk out;
  ContentHasher hasher;
  bool told = false;
  const ByteSink sink = [&](std::string_view piece) {
    hasher.add(piece);
    while (!piece.empty()) {
      const std::string_view chunk = piece.substr(0, kCopyChunk);
      if (const int error = writeAll(fd, chunk)) return error;
      out.size += off_t(chunk.size());
      piece.remove_prefix(chunk.size());
      if (!told && !piece.empty()) {
        told = true;
        reached(inPlace ? WriteStep::Overwriting : WriteStep::WritingBeside);
      }
    }
    return 0;
  };
  if (::lseek(fd, 0, SEEK_SET) < 0) out.error = errno;
  if (out.error == 0) out.error = content(sink);
  if (out.error == 0 && ::ftruncate(fd, out.size) != 0) out.error = errno;
  if (out.error == 0 && inPlace) reached(WriteStep::Overwritten);
  if (out.error == 0 && ::fsync(fd) != 0) out.error = errno;
  out.hash = hasher.value();
  return out;
}

bool noRoom(int error) { return error == ENOSPC || error == EDQUOT; }

// A new file beside the target, renamed over it once it is complete. Sets
// `inPlace` instead, with nothing left beside the file, when the new file
// could not be what the old one is or could not be written for want of room.
FileWriteResult replaceByRename(const std::string& target, const ContentWriter& content, const struct stat* old,
                                bool& inPlace) {
  std::string temp = target + ".tmp-XXXXXX";
  // A new file gets what any program's new file gets there: the umask's mode, or the
  // folder's default ACL. A replacement starts private and takes the old file's rights.
  const int fd = createUniqueFile(temp, old ? 0600 : 0666);
  if (fd < 0) {
    if (old) inPlace = true;
    return failed(WriteStage::Create, errno);
  }
  // Declared after the file, so that the record goes only once the file is renamed or removed.
  CompanionRecord record;
  record.begin(fd, temp);
  const auto giveUp = [&] {
    ::close(fd);
    ::unlink(temp.c_str());
    inPlace = true;
    return FileWriteResult{};
  };
  FileWriteResult r;
  r.stage = WriteStage::Write;
  if (old && !takeRightsOf(fd, target, *old)) return giveUp();
  ContentOnDisk written;
  if (r.error == 0) {
    written = writeContent(fd, content, false);
    r.error = written.error;
  }
  if (old && noRoom(r.error)) return giveUp();
  if (r.error == 0) r.identity = identityOfOpenFile(fd, written.hash);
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

// The file itself is overwritten, so that it stays the same file with all
// its names and rights; the journal holds its old content meanwhile.
FileWriteResult writeInPlace(const std::string& target, const ContentWriter& content,
                             std::optional<std::pair<off_t, std::uint64_t>> newContent) {
  const int fd = ::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return failed(WriteStage::Create, errno);
  SaveJournal journal;
  if (const int error = journal.begin(fd, target, newContent)) {
    ::close(fd);
    return failed(WriteStage::Create, error);
  }
  reached(WriteStep::Copied);
  FileWriteResult r;
  r.stage = WriteStage::Write;
  const ContentOnDisk written = writeContent(fd, content, true);
  r.error = written.error;
  if (r.error == 0) r.identity = identityOfOpenFile(fd, written.hash);
  // Should the old content not go back, the journal keeps it for the next start.
  const bool whole = r.error == 0 || journal.putBack(fd) == 0;
  if (::close(fd) != 0 && r.error == 0) {
    r.error = errno;
    r.identity = {};
  }
  if (whole) journal.finish();
  if (r.error == 0) r.stage = WriteStage::Done;
  return r;
}

FileWriteResult writeFile(const std::string& path, const ContentWriter& content,
                          std::optional<std::pair<off_t, std::uint64_t>> newContent) {
  std::string target;
  if (const int error = resolveLinks(path, target)) return failed(WriteStage::Create, error);
  struct stat info {};
  bool inPlace = false;
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return failed(WriteStage::Create, errno);
    return replaceByRename(target, content, nullptr, inPlace);
  }
  if (S_ISDIR(info.st_mode)) return failed(WriteStage::Create, EISDIR);
  if (!S_ISREG(info.st_mode)) return failed(WriteStage::Create, kNotRegularFile);
  inPlace = info.st_nlink > 1;
  if (!inPlace) {
    FileWriteResult r = replaceByRename(target, content, &info, inPlace);
    if (!inPlace) return r;
  }
  return writeInPlace(target, content, newContent);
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
  return writeFile(
      path, [bytes](const ByteSink& sink) { return sink(bytes); },
      std::make_pair(off_t(bytes.size()), contentHash(bytes)));
}

FileWriteResult writeFileSafely(const std::string& path, const ContentWriter& content) {
  return writeFile(path, content, std::nullopt);
}

void setWriteStepHook(void (*hook)(WriteStep)) { stepHook = hook; }

}  // namespace tavelin
