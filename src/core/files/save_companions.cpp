#include "core/files/save_companions.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/state_folder.h"

namespace tavelin {

namespace {

constexpr const char* kJournal = "journal";
constexpr const char* kRecordPrefix = "companion-";
constexpr const char* kRecordHeader = "tavelin-save-companion 1";
constexpr std::string_view kCompanionMark = ".tmp-";
constexpr std::size_t kRandomChars = 6;
constexpr int kNameTries = 100;
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// Replaces the last kRandomChars characters of `name` with random letters and digits.
void randomizeEnd(std::string& name) {
  static constexpr std::string_view kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomChars];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    // No entropy yet: the clock and the process still make a name, which O_EXCL checks.
    auto v = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
             (std::uint64_t(::getpid()) << 40);
    for (unsigned char& b : bytes) b = (unsigned char)(v >>= 7);
  }
  for (std::size_t i = 0; i < kRandomChars; ++i)
    name[name.size() - kRandomChars + i] = kChars[bytes[i] % kChars.size()];
}

std::string hostName() {
  char name[HOST_NAME_MAX + 1] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string();
}

// The kernel's id of this boot; empty where it cannot be read.
std::string readBootId() {
  const int fd = ::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char id[64] = {};
  const ssize_t n = ::read(fd, id, sizeof id - 1);
  ::close(fd);
  std::string out(id, n > 0 ? std::size_t(n) : 0);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Read once: the boot a process runs in never changes.
const std::string& bootId() {
  static const std::string id = readBootId();
  return id;
}

// What /proc tells of a running process: its state letter and when it started, in clock
// ticks since the boot; not known where /proc cannot be read.
struct ProcessState {
  bool known = false;
  char state = 0;
  unsigned long long started = 0;
};

ProcessState processState(const std::string& pid) {
  ProcessState out;
  const int fd = ::open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buffer[1024] = {};
  const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
  ::close(fd);
  // "PID (NAME) STATE ...": the name may hold spaces and parentheses, so the fields
  // are counted from its last ')'; the start time is the 20th field after it.
  const std::string text(buffer, n > 0 ? std::size_t(n) : 0);
  const std::size_t end = text.rfind(')');
  if (end == std::string::npos) return out;
  std::istringstream fields(text.substr(end + 1));
  std::string skipped;
  fields >> out.state;
  for (int i = 0; i < 18; ++i) fields >> skipped;
  out.known = bool(fields >> out.started);
  return out;
}

struct Record {
  std::string host, boot;
  pid_t pid = 0;
  unsigned long long started = 0;  // the process's start (ProcessState), 0 when not known
  dev_t device = 0;
  ino_t inode = 0;
  std::string born = "-";  // the file's birth time, "-" where the system does not keep it
  std::string path;
};

// The birth time of `path` (relative to `folder`, AT_EMPTY_PATH for an open file) as
// "SECONDS.NANOSECONDS", or "-": an inode number may be given again to a later file, its
// birth time tells them apart.
std::string birthOf(int folder, const char* path, int flags) {
  struct statx info {};
  if (::statx(folder, path, flags, STATX_BTIME, &info) != 0 || !(info.stx_mask & STATX_BTIME)) return "-";
  return std::to_string(info.stx_btime.tv_sec) + "." + std::to_string(info.stx_btime.tv_nsec);
}

std::string recordText(const Record& r) {
  std::ostringstream out;
  out << kRecordHeader << "\nhost " << r.host << "\nboot " << r.boot << "\npid " << r.pid << "\nstarted " << r.started
      << "\ndevice " << r.device << "\ninode " << r.inode << "\nborn " << r.born << '\n';
  // Last, to the end of the record: a name may hold any byte but NUL.
  out << "path " << r.path;
  return out.str();
}

std::optional<Record> parseRecord(const std::string& text) {
  const std::size_t at = text.find("\npath ");
  if (text.rfind(std::string(kRecordHeader) + '\n', 0) != 0 || at == std::string::npos) return std::nullopt;
  Record r;
  r.path = text.substr(at + 6);
  std::istringstream in(text.substr(0, at));
  std::string line;
  std::getline(in, line);
  bool host = false, boot = false, pid = false, started = false, device = false, inode = false, born = false;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    std::istringstream value(space == std::string::npos ? std::string() : line.substr(space + 1));
    if (key == "host") host = bool(value >> r.host);
    else if (key == "boot") boot = (value >> r.boot, true);  // empty where the boot was not known
    else if (key == "pid") pid = bool(value >> r.pid);
    else if (key == "started") started = bool(value >> r.started);
    else if (key == "device") device = bool(value >> r.device);
    else if (key == "inode") inode = bool(value >> r.inode);
    else if (key == "born") born = bool(value >> r.born);
    else return std::nullopt;
  }
  if (!host || !boot || !pid || r.pid <= 0 || !started || !device || !inode || !born || r.path.empty())
    return std::nullopt;
  return r;
}

// Whether the process that wrote the record is gone for certain. A process of another
// host cannot be seen from here; a process number that still answers is gone only when
// /proc says it is a dead process not yet collected, or another process started since.
bool writerIsGone(const Record& r) {
  if (r.host.empty() || r.host != hostName()) return false;
  const std::string& boot = bootId();
  if (!boot.empty() && !r.boot.empty()) {
    if (boot != r.boot) return true;  // every process of that boot is gone
  } else if (boot != r.boot) {
    return false;
  }
  if (::kill(r.pid, 0) != 0) return errno == ESRCH;
  const ProcessState now = processState(std::to_string(r.pid));
  return now.known && (now.state == 'Z' || now.state == 'X' || (r.started != 0 && now.started != r.started));
}

bool hasCompanionName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t mark = name.rfind(kCompanionMark);
  return mark != std::string::npos && mark > 0 && name.size() == mark + kCompanionMark.size() + kRandomChars;
}

// Removes the companion the record names when that name is still the very file the save
// made: the same file, a regular one of the user's, with no other name.
void removeCompanionOf(const Record& r) {
  struct stat info {};
  if (!hasCompanionName(r.path) || ::lstat(r.path.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode) && info.st_dev == r.device && info.st_ino == r.inode && info.st_uid == ::geteuid() &&
      info.st_nlink == 1 && (r.born == "-" || birthOf(AT_FDCWD, r.path.c_str(), AT_SYMLINK_NOFOLLOW) == r.born))
    ::unlink(r.path.c_str());
}

}  // namespace

int createUniqueFile(std::string& path, mode_t mode) {
  for (int i = 0; i < kNameTries; ++i) {
    randomizeEnd(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

void CompanionRecord::begin(int fd, const std::string& path) {
  finish();
  const std::string base = stateFolder();
  struct stat info {};
  if (base.empty() || ::fstat(fd, &info) != 0) return;
  Record r;
  r.host = hostName();
  r.boot = bootId();
  r.pid = ::getpid();
  static const ProcessState self = processState("self");  // a process starts once
  if (self.known) r.started = self.started;
  r.device = info.st_dev;
  r.inode = info.st_ino;
  r.born = birthOf(fd, "", AT_EMPTY_PATH);
  r.path = path;
  // Written locked under a name of its own, the record takes its name only whole: a look
  // for abandoned records that comes first removes the new one before it is locked, and
  // this save goes unrecorded.
  const std::string journal = base + "/" + kJournal;
  std::string writing = journal + "/" + kRecordPrefix + "new-XXXXXX";
  int out = createUniqueFile(writing, 0600);
  if (out < 0 && errno == ENOENT && !makeStateSubfolder(kJournal).empty()) out = createUniqueFile(writing, 0600);
  if (out < 0) return;
  const std::string name = journal + "/" + kRecordPrefix + writing.substr(writing.size() - kRandomChars);
  if (::flock(out, LOCK_EX) != 0 || writeAll(out, recordText(r)) != 0 || ::rename(writing.c_str(), name.c_str()) != 0) {
    ::unlink(writing.c_str());
    ::close(out);
    return;
  }
  record_ = name;
  recordFd_ = out;
}

void CompanionRecord::finish() {
  if (recordFd_ < 0) return;
  ::unlink(record_.c_str());
  ::close(recordFd_);
  recordFd_ = -1;
  record_.clear();
}

void removeAbandonedCompanions() {
  const std::string base = stateFolder();
  if (base.empty()) return;
  const std::string journal = base + "/" + kJournal;
  DIR* dir = ::opendir(journal.c_str());
  if (!dir) return;
  std::vector<std::string> records;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(kRecordPrefix, 0) == 0) records.push_back(journal + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& record : records) {
    const int fd = ::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    // A running save holds its record's lock; a record that cannot be read now is left for later.
    FileReadResult text;
    text.error = EBUSY;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) text = readWholeFile(record, kMaxRecordBytes);
    // A record is named only once whole: one that does not parse is a crash's damage.
    const std::optional<Record> r = text.error ? std::nullopt : parseRecord(text.bytes);
    if (!text.error && !r) {
      ::unlink(record.c_str());
    } else if (r && writerIsGone(*r)) {
      removeCompanionOf(*r);
      ::unlink(record.c_str());
    }
    ::close(fd);
  }
}

}  // namespace tavelin
