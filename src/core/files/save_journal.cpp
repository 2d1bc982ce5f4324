/*
 * Guards in-place overwrites with a copy of the old bytes on disk. SaveJournal::begin locks a new
 * folder, fills it with the copy and then the entry; once it has returned 0 the file may be
 * overwritten, and finish clears the folder, with putBack available before that. Later,
 * interruptedSaves compares each unlocked folder's entry with the file it names and returns the
 * torn ones, to be passed to restoreInterruptedSave or forgetInterruptedSave. The lock on the
 * folder's descriptor tells a running save from an abandoned one, since the system drops it when
 * the process ends.
 */
#include "core/files/save_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "core/files/file_identity.h"
#include "core/files/file_write.h"
#include "core/files/save_companions.h"
#include "core/files/state_folder.h"

namespace tavelin {

namespace {

constexpr const char* kJournal = "journal";
constexpr const char* kCopyName = "old";
constexpr const char* kEntryName = "entry";
constexpr const char* kNewEntryName = "entry.new";
constexpr const char* kEntryHeader = "tavelin-save-journal 1";
constexpr std::size_t kCopyChunk = 64 * 1024;

// Device and inode pin down the file itself, as another may later take its name. Sizes and hashes
// tell whole content from torn; with newKnown false only the old content counts as whole.
struct Entry {
  dev_t device = 0;
  ino_t inode = 0;
  off_t oldSize = 0;
  std::uint64_t oldHash = 0;
  bool newKnown = false;
  off_t newSize = 0;
  std::uint64_t newHash = 0;
  std::string target;
};

std::string entryText(const Entry& e) {
  std::ostringstream out;
  out << kEntryHeader << "\ndevice " << e.device << "\ninode " << e.inode << "\nold-size " << e.oldSize
      << "\nold-hash " << e.oldHash << '\n';
  if (e.newKnown) out << "new-size " << e.newSize << "\nnew-hash " << e.newHash << '\n';
  // Last, to the end of the entry: a name may hold any byte but NUL.
  out << "target " << e.target;
  return out.str();
}

std::optional<Entry> parseEntry(const std::string& text) {
  // The fields before the target are all numbers, so the first match is the real one, even if the
  // path itself contains a line break followed by "target ".
  const std::size_t at = text.find("\ntarget ");
  if (text.rfind(std::string(kEntryHeader) + '\n', 0) != 0 || at == std::string::npos) return std::nullopt;
  Entry e;
  e.target = text.substr(at + 8);
  std::istringstream in(text.substr(0, at));
  std::string key;
  std::getline(in, key);
  bool device = false, inode = false, oldSize = false, oldHash = false, newSize = false, newHash = false;
  while (in >> key) {
    if (key == "device") device = bool(in >> e.device);
    else if (key == "inode") inode = bool(in >> e.inode);
    else if (key == "old-size") oldSize = bool(in >> e.oldSize);
    else if (key == "old-hash") oldHash = bool(in >> e.oldHash);
    else if (key == "new-size") newSize = bool(in >> e.newSize);
    else if (key == "new-hash") newHash = bool(in >> e.newHash);
    else return std::nullopt;
  }
  if (!device || !inode || !oldSize || !oldHash || e.target.empty()) return std::nullopt;
  // A new size without its hash, or the reverse, counts as not known.
  e.newKnown = newSize && newHash;
  return e;
}

int syncAndClose(int fd) {
  // The first error is the one reported, but the descriptor is closed either way.
  int error = ::fsync(fd) != 0 ? errno : 0;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

// Makes names just created in a folder last through a power cut. Best effort: failures are not
// reported.
void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Opens a journal folder and takes its lock; -1 when it is gone or a running save holds it.
int lockFolder(const std::string& folder, bool wait) {
  // The lock belongs to this open descriptor, so the caller keeps it open while working in the
  // folder; closing it is the unlock.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes what a journal folder holds and the folder, the entry first (synced),
// since without the entry the copy is no longer needed.
void removeFolder(int folderFd, const std::string& folder) {
  // A crash after this sync leaves a folder without an entry, which interruptedSaves simply
  // clears.
  if (::unlinkat(folderFd, kEntryName, 0) == 0) ::fsync(folderFd);
  ::unlinkat(folderFd, kNewEntryName, 0);
  ::unlinkat(folderFd, kCopyName, 0);
  ::rmdir(folder.c_str());
}

std::optional<Entry> readEntry(int folderFd) {
  const int fd = ::openat(folderFd, kEntryName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return parseEntry(text);
}

// What the file the entry names holds now.
enum class FileState {
  Elsewhere,  // no such file, or another file under the name: it may come back (a disk not mounted)
  Whole,      // its old content or its new one
  Torn,       // neither
};

FileState stateOf(const Entry& e) {
  // O_NONBLOCK keeps the open from hanging if a FIFO now stands under the name.
  const int fd = ::open(e.target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return FileState::Elsewhere;
  struct stat info {};
  std::uint64_t hash = 0;
  FileState state = FileState::Elsewhere;
  if (::fstat(fd, &info) == 0 && info.st_dev == e.device && info.st_ino == e.inode && S_ISREG(info.st_mode)) {
    // Torn until proven whole: if hashing fails, the state stays Torn and the copy is kept.
    state = FileState::Torn;
    if (hashOpenFile(fd, hash) &&
        ((info.st_size == e.oldSize && hash == e.oldHash) ||
         (e.newKnown && info.st_size == e.newSize && hash == e.newHash)))
      state = FileState::Whole;
  }
  ::close(fd);
  return state;
}

}  // namespace

int copyWholeFile(int from, int to) {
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
  // The destination may have been longer: putting 10 old bytes back over a file of 15 leaves 5
  // stray ones, which are cut here.
  if (::ftruncate(to, copied) != 0) return errno;
  return ::fsync(to) != 0 ? errno : 0;
}

SaveJournal::~SaveJournal() {
  // Only releases the lock. Without finish the folder stays on disk, for the next interruptedSaves
  // to judge.
  if (folderFd_ >= 0) ::close(folderFd_);
}

int SaveJournal::begin(int fd, const std::string& target,
                       std::optional<std::pair<off_t, std::uint64_t>> newContent) {
  int error = 0;
  const std::string journal = makeStateSubfolder(kJournal, &error);
  if (journal.empty()) return error ? error : ENOENT;
  std::string folder = journal + "/save-XXXXXX";
  // mkdtemp writes the name it chose over the X's, so folder holds the real path from here on.
  if (!::mkdtemp(folder.data())) return errno;
  folderFd_ = lockFolder(folder, true);
  if (folderFd_ < 0) {
    error = errno;
    ::rmdir(folder.c_str());
    return error;
  }
  folder_ = folder;
  syncFolder(journal);
  // Undoes a begin that got as far as its folder. The error code comes in as an argument, read
  // before the cleanup's own calls can change errno.
  const auto fail = [this](int e) {
    removeFolder(folderFd_, folder_);
    ::close(folderFd_);
    folderFd_ = -1;
    folder_.clear();
    return e;
  };

  Entry entry;
  entry.target = target;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return fail(errno);
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  // Opened for reading too, because the hash is taken through this same descriptor.
  const int copy = ::openat(folderFd_, kCopyName, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (copy < 0) return fail(errno);
  error = copyWholeFile(fd, copy);
  struct stat copied {};
  if (error == 0 && ::fstat(copy, &copied) != 0) error = errno;
  // Hashes the copy rather than the source, so the entry describes exactly the bytes that a
  // restore would write.
  if (error == 0 && !hashOpenFile(copy, entry.oldHash)) error = EIO;
  ::close(copy);
  if (error) return fail(error);
  entry.oldSize = copied.st_size;
  if (newContent) {
    entry.newKnown = true;
    entry.newSize = newContent->first;
    entry.newHash = newContent->second;
  }
  // The entry appears whole or not at all.
  const int out = ::openat(folderFd_, kNewEntryName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) return fail(errno);
  error = writeAll(out, entryText(entry));
  // Runs even after a failed write, to close the descriptor; the write's error takes precedence.
  if (const int closed = syncAndClose(out); error == 0) error = closed;
  if (error == 0 && ::renameat(folderFd_, kNewEntryName, folderFd_, kEntryName) != 0) error = errno;
  // The entry's content was synced before the rename, and this syncs its name. Only then may the
  // file be overwritten, or a power cut could leave a torn file with no entry.
  if (error == 0 && ::fsync(folderFd_) != 0) error = errno;
  return error ? fail(error) : 0;
}

// Needs a begin that succeeded. The journal folder is left in place, so the old content can still
// be restored if this fails midway; finish is a separate call.
int SaveJournal::putBack(int fd) const {
  const int copy = ::openat(folderFd_, kCopyName, O_RDONLY | O_CLOEXEC);
  if (copy < 0) return errno;
  const int error = copyWholeFile(copy, fd);
  ::close(copy);
  return error;
}

void SaveJournal::finish() {
  // Does nothing before a begin, after a failed one, or on a second call.
  if (folderFd_ < 0) return;
  removeFolder(folderFd_, folder_);
  ::close(folderFd_);
  folderFd_ = -1;
  folder_.clear();
}

std::vector<InterruptedSave> interruptedSaves(const std::string& target) {
  removeAbandonedCompanions();
  std::vector<InterruptedSave> out;
  const std::string base = stateFolder();
  if (base.empty()) return out;
  const std::string journal = base + "/" + kJournal;
  DIR* dir = ::opendir(journal.c_str());
  if (!dir) return out;
  std::vector<std::string> folders;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // The journal folder also holds the companion records, which this prefix leaves out.
    if (name.rfind("save-", 0) == 0) folders.push_back(journal + "/" + name);
  }
  ::closedir(dir);
  // The names were collected first because this loop removes folders, and changing a directory
  // while reading it makes the listing unreliable.
  for (const std::string& folder : folders) {
    const int fd = lockFolder(folder, false);
    if (fd < 0) continue;
    // Without its entry a save never began to write; with one the copy goes
    // only once the file is whole, never while the file cannot be seen.
    const std::optional<Entry> entry = readEntry(fd);
    const FileState state = entry ? stateOf(*entry) : FileState::Whole;
    if (state == FileState::Torn) {
      // With a target given, torn saves of other files are not returned, but their folders stay.
      if (target.empty() || namesSameFile(entry->target, target)) out.push_back({folder, entry->target});
    } else if (state == FileState::Whole) {
      removeFolder(fd, folder);
    }
    ::close(fd);
  }
  return out;
}

// Reads the entry and checks the file's identity afresh, since either may have changed after
// interruptedSaves listed it. The lock is held to the end, so two programs cannot restore the same
// save at once.
int restoreInterruptedSave(const InterruptedSave& save) {
  const int folderFd = lockFolder(save.folder, false);
  if (folderFd < 0) return errno == EWOULDBLOCK ? EBUSY : errno;
  int error = 0;
  const std::optional<Entry> entry = readEntry(folderFd);
  const int fd = entry ? ::open(entry->target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY) : -1;
  struct stat info {};
  // The checks stop at the first failure, before anything is written. ESTALE means the name now
  // leads to a different file, which must not be overwritten with this copy.
  if (!entry) error = ENOENT;
  else if (fd < 0) error = errno;
  else if (::fstat(fd, &info) != 0) error = errno;
  else if (info.st_dev != entry->device || info.st_ino != entry->inode) error = ESTALE;
  if (error == 0) {
    const int copy = ::openat(folderFd, kCopyName, O_RDONLY | O_CLOEXEC);
    error = copy < 0 ? errno : copyWholeFile(copy, fd);
    if (copy >= 0) ::close(copy);
  }
  // A failed close counts as a failed restore, so the entry is kept and the restore can be tried
  // again.
  if (fd >= 0 && ::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) removeFolder(folderFd, save.folder);
  ::close(folderFd);
  return error;
}

void forgetInterruptedSave(const InterruptedSave& save) {
  // Does not wait: a folder that is gone or locked by another program is left alone.
  const int folderFd = lockFolder(save.folder, false);
  if (folderFd < 0) return;
  removeFolder(folderFd, save.folder);
  ::close(folderFd);
}

}  // namespace tavelin
