#include "core/files/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>

#include "core/files/file_identity.h"
#include "core/files/file_read.h"
#include "core/files/io_errors.h"
#include "core/files/save_companions.h"
#include "core/files/save_journal.h"
#include "../file_rights.h"
#include "../stopped_write.h"

namespace tavelin {
namespace {

namespace fs = std::filesystem;

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelin-file-write-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The journal of in-place writes goes to a state folder of the test's own.
    std::string state = (fs::temp_directory_path() / "tavelin-state-XXXXXX").string();
    ASSERT_NE(::mkdtemp(state.data()), nullptr);
    state_ = state;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    fs::remove_all(state_, ignored);
    ::unsetenv("XDG_STATE_HOME");
  }
  // What the journal holds: nothing once every write is over.
  std::set<std::string> journal() const { return tavelin::testing::journalEntries(state_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }
  static struct stat statOf(const std::string& p) {
    struct stat info {};
    EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
    return info;
  }
  // The identity of the file as the program reads it.
  static FileIdentity loaded(const std::string& p) {
    const FileReadResult r = readWholeFile(p, 1 << 20);
    EXPECT_EQ(r.error, 0) << p;
    return r.identity;
  }
  fs::path dir_;
  fs::path state_;
};

TEST_F(FileWriteTest, ReplacesAndCreatesKeepingTheMode) {
  const std::string old = write("old.rtf", "old text");
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  const ino_t oldInode = statOf(old).st_ino;
  FileWriteResult r = writeFileSafely(old, "new text, longer");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.stage, WriteStage::Done);
  EXPECT_EQ(read(old), "new text, longer");
  EXPECT_EQ(statOf(old).st_mode & 07777, 0640u);
  EXPECT_NE(statOf(old).st_ino, oldInode);  // a new file renamed into place

  const std::string fresh = path("fresh.rtf");
  r = writeFileSafely(fresh, "");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(read(fresh), "");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(statOf(fresh).st_mode & 07777, 0666 & ~mask);
  EXPECT_EQ(names(), (std::set<std::string>{"old.rtf", "fresh.rtf"}));
}

TEST_F(FileWriteTest, WritesThroughSymbolicLinks) {
  const std::string target = write("target.rtf", "old");
  ASSERT_EQ(::symlink("target.rtf", path("link.rtf").c_str()), 0);
  ASSERT_EQ(::symlink("link.rtf", path("chain.rtf").c_str()), 0);
  ASSERT_EQ(::symlink("missing.rtf", path("dangling.rtf").c_str()), 0);
  EXPECT_EQ(writeFileSafely(path("chain.rtf"), "new").error, 0);
  EXPECT_EQ(read(target), "new");
  EXPECT_TRUE(fs::is_symlink(path("link.rtf")));
  EXPECT_TRUE(fs::is_symlink(path("chain.rtf")));
  EXPECT_EQ(writeFileSafely(path("dangling.rtf"), "made").error, 0);
  EXPECT_TRUE(fs::is_symlink(path("dangling.rtf")));
  EXPECT_EQ(read(path("missing.rtf")), "made");
  ASSERT_EQ(::symlink("loop.rtf", path("loop.rtf").c_str()), 0);
  EXPECT_EQ(writeFileSafely(path("loop.rtf"), "x").error, ELOOP);
}

TEST_F(FileWriteTest, HardLinkedFilesAreWrittenInPlace) {
  const std::string a = write("a.rtf", "the old text of both names");
  const std::string b = path("b.rtf");
  ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
  ASSERT_EQ(::chmod(a.c_str(), 0604), 0);
  const ino_t inode = statOf(a).st_ino;
  for (const std::string& text : {std::string("short"), std::string(200'000, 'x'), std::string()}) {
    const FileWriteResult r = writeFileSafely(b, text);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(read(a), text);
    EXPECT_EQ(read(b), text);
    EXPECT_EQ(statOf(a).st_ino, inode);
    EXPECT_EQ(statOf(a).st_nlink, 2u);
    EXPECT_EQ(statOf(a).st_mode & 07777, 0604u);
    EXPECT_EQ(names(), (std::set<std::string>{"a.rtf", "b.rtf"}));  // nothing beside them
    EXPECT_EQ(journal(), std::set<std::string>{});                 // the copy is gone
    EXPECT_EQ(diskStateOf(a, r.identity), DiskState::Unchanged);
  }
}

// A write that fails leaves the old content under every name, and no file beside it.
TEST_F(FileWriteTest, AFailedWriteKeepsTheOldFile) {
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string old(3000, 'o');
  const std::string big(20'000, 'n');
  struct Case {
    const char* name;
    bool hardLink;
  } cases[] = {{"renamed", false}, {"in place", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string a = write("a.rtf", old);
    if (c.hardLink) {
      ASSERT_EQ(::link(a.c_str(), path("b.rtf").c_str()), 0);
    }
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 8192;  // room for the old content and its copy, not for the new one
    ::setrlimit(RLIMIT_FSIZE, &small);
    const FileWriteResult r = writeFileSafely(a, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(r.error, EFBIG);
    EXPECT_EQ(r.stage, WriteStage::Write);
    EXPECT_FALSE(r.identity.known);
    EXPECT_EQ(read(a), old);
    std::set<std::string> want = {"a.rtf"};
    if (c.hardLink) {
      EXPECT_EQ(read(path("b.rtf")), old);
      want.insert("b.rtf");
    }
    EXPECT_EQ(names(), want);
    EXPECT_EQ(journal(), std::set<std::string>{});
    fs::remove(a);
    fs::remove(path("b.rtf"));
  }
}

TEST_F(FileWriteTest, OnlyRegularFilesAreWritten) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  const std::string file = write("file", "x");
  const std::pair<std::string, int> cases[] = {
      {path("folder"), EISDIR},
      {path("fifo"), kNotRegularFile},
      {"/dev/null", kNotRegularFile},
      {path("no-such-folder/x.rtf"), ENOENT},
      {file + "/x.rtf", ENOTDIR},
  };
  for (const auto& [target, error] : cases) {
    const FileWriteResult r = writeFileSafely(target, "text");
    EXPECT_EQ(r.error, error) << target;
    EXPECT_EQ(r.stage, WriteStage::Create) << target;
  }
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(names(), (std::set<std::string>{"fifo", "file", "folder"}));
}

// ---- telling another program's change ----

void setModificationTime(const std::string& p, const timespec& t) {
  const timespec times[2] = {t, t};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

TEST_F(FileWriteTest, AChangeByAnotherProgramIsTold) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    DiskState state;
  };
  const Case cases[] = {
      {"untouched", [](const std::string&) {}, DiskState::Unchanged},
      {"rewritten", [](const std::string& p) { std::ofstream(p) << "another program's much longer text"; },
       DiskState::Changed},
      {"same size, same time stamp",
       [](const std::string& p) {
         const struct stat before = statOf(p);
         std::ofstream(p) << "ANOTHER TEXT";
         setModificationTime(p, before.st_mtim);
       },
       DiskState::Changed},
      {"touched",
       [](const std::string& p) {
         timespec later = statOf(p).st_mtim;
         later.tv_sec += 5;
         setModificationTime(p, later);
       },
       DiskState::Changed},
      {"replaced by another file",
       [](const std::string& p) {
         std::ofstream(p + ".new") << "another text";
         fs::rename(p + ".new", p);
       },
       DiskState::Changed},
      {"removed", [](const std::string& p) { fs::remove(p); }, DiskState::Gone},
  };
  // Time stamps long past, whole seconds (a coarse clock), and of now.
  const timespec stamps[] = {{1'000'000'000, 123'456'789}, {1'000'000'000, 0}, {0, UTIME_NOW}};
  for (const Case& c : cases) {
    for (const timespec& stamp : stamps) {
      SCOPED_TRACE(std::string(c.name) + ", stamp " + std::to_string(stamp.tv_nsec));
      const std::string p = write("doc.rtf", "another text");
      setModificationTime(p, stamp);
      const FileIdentity id = loaded(p);
      c.change(p);
      EXPECT_EQ(diskStateOf(p, id), c.state);
    }
  }
}

// What was written is what the next save finds, even within the same clock tick.
TEST_F(FileWriteTest, TheWrittenFileIsKnown) {
  const std::string p = path("doc.rtf");
  FileWriteResult r = writeFileSafely(p, "first");
  ASSERT_EQ(r.error, 0);
  EXPECT_EQ(diskStateOf(p, r.identity), DiskState::Unchanged);
  EXPECT_TRUE(r.identity.byContent);  // just written: its time stamp could still be shared
  std::ofstream(p, std::ios::binary | std::ios::in | std::ios::out) << "FIRST";  // same size, same tick
  setModificationTime(p, {r.identity.mtimeSeconds, r.identity.mtimeNanoseconds});
  EXPECT_EQ(diskStateOf(p, r.identity), DiskState::Changed);
  EXPECT_EQ(diskStateOf(p, FileIdentity{}), DiskState::Unchanged);  // nothing known, nothing to tell
}


// Up to 64 MiB the content decides, whatever the time stamp; a larger file
// only where the stamp could hide a change.
TEST(FileIdentity, TheContentDecidesUpTo64MiB) {
  const timespec now{2'000'000'000, 0};
  const struct {
    off_t size;
    timespec mtime;
    bool byContent;
  } cases[] = {
      {0, {1'000'000'000, 123}, true},
      {kCompareContentBytes, {1'000'000'000, 123}, true},
      {kCompareContentBytes + 1, {1'000'000'000, 123}, false},
      {kCompareContentBytes + 1, {1'000'000'000, 0}, true},             // a coarse clock
      {kCompareContentBytes + 1, {1'999'999'999, 500}, true},           // within the last tick
  };
  for (const auto& c : cases) {
    struct stat info {};
    info.st_size = c.size;
    info.st_mtim = c.mtime;
    EXPECT_EQ(identityOf(info, now, "").byContent, c.byContent) << c.size << " " << c.mtime.tv_nsec;
  }
}

// The content as bytes, and streamed in uneven pieces.
const struct Interface {
  const char* name;
  FileWriteResult (*write)(const std::string& path, const std::string& bytes);
} kInterfaces[] = {
    {"bytes", [](const std::string& p, const std::string& b) { return writeFileSafely(p, b); }},
    {"streamed",
     [](const std::string& p, const std::string& b) {
       return writeFileSafely(p, ContentWriter([&b](const ByteSink& sink) {
         for (std::size_t at = 0, n = 1; at < b.size(); at += n, n = n * 3 + 1)
           if (const int error = sink(std::string_view(b).substr(at, n))) return error;
         return 0;
       }));
     }},
};

TEST_F(FileWriteTest, StreamedContentIsWrittenAsBytesAre) {
  const std::string big(300'000, 'b');
  for (const Interface& i : kInterfaces) {
    SCOPED_TRACE(i.name);
    for (const bool hardLinked : {false, true}) {
      const std::string a = write("a.rtf", "old");
      if (hardLinked) {
        ASSERT_EQ(::link(a.c_str(), path("b.rtf").c_str()), 0);
      }
      const FileWriteResult r = i.write(a, big);
      EXPECT_EQ(r.error, 0);
      EXPECT_EQ(read(a), big);
      EXPECT_EQ(diskStateOf(a, r.identity), DiskState::Unchanged);
      EXPECT_EQ(r.identity.contentHash, loaded(a).contentHash);
      fs::remove(a);
      fs::remove(path("b.rtf"));
    }
  }
}

// A rename gives the new file the old one's group, setgid, ACL and attributes.
TEST_F(FileWriteTest, ARenameKeepsEveryRight) {
  const fs::path folder = testing::realDiskFolder("file-write-rights");
  ASSERT_FALSE(folder.empty());
  const std::string file = (folder / "sheet.rtf").string();
  std::ofstream(file) << "old";
  const std::string why = testing::giveRights(file);
  if (!why.empty()) {
    fs::remove_all(folder);
    GTEST_SKIP() << why;
  }
  const testing::FileRights before = testing::rightsOf(file);
  for (const Interface& i : kInterfaces) {
    const ino_t inode = statOf(file).st_ino;
    const FileWriteResult r = i.write(file, i.name);
    EXPECT_EQ(r.error, 0) << i.name;
    EXPECT_NE(statOf(file).st_ino, inode);  // a new file, renamed into place
    EXPECT_EQ(read(file), i.name);
    EXPECT_EQ(testing::rightsOf(file), before) << i.name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

// A new file gets what any program's new file gets in its folder: the umask's mode, or,
// where the folder has a default ACL, that ACL (the umask left out, as the system does).
TEST_F(FileWriteTest, ANewFileGetsTheFoldersDefaultAcl) {
  const fs::path folder = testing::realDiskFolder("file-write-default-acl");
  ASSERT_FALSE(folder.empty());
  const std::string acl = testing::aclGivingUser(::geteuid() == 0 ? 1 : ::geteuid() + 1);
  if (::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    const int error = errno;
    fs::remove_all(folder);
    GTEST_SKIP() << "this file system keeps no default ACLs: " << std::strerror(error);
  }
  const mode_t before = ::umask(0);
  for (const mode_t mask : {mode_t(022), mode_t(077)}) {
    for (const Interface& i : kInterfaces) {
      SCOPED_TRACE(std::string(i.name) + ", umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
      ::umask(mask);
      const std::string file = (folder / "sheet.rtf").string();
      const std::string other = (folder / "other.rtf").string();
      ASSERT_EQ(i.write(file, i.name).error, 0);
      const int fd = ::open(other.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      ASSERT_GE(fd, 0);
      ::close(fd);
      const testing::FileRights rights = testing::rightsOf(file);
      EXPECT_EQ(rights, testing::rightsOf(other));
      EXPECT_EQ(rights.mode, 0660u);  // the ACL's mask shows as the group's bits
      EXPECT_EQ(rights.attributes.count("system.posix_acl_access"), 1u);
      fs::remove(file);
      fs::remove(other);
    }
  }
  ::umask(before);
  fs::remove_all(folder);
}

// Runs `body` in a child process as another user (root only); returns its exit code.
int asAnotherUser(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file the rename would give to another owner, or whose folder the user
// cannot write, is written in place: it stays the same file, with its owner.
TEST_F(FileWriteTest, WhatARenameCannotKeepIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to write as another user";
  const std::string state = (state_ / "other").string();
  fs::create_directories(state);
  fs::permissions(state, fs::perms::all);
  const fs::perms reachable = fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(state_, reachable);
  fs::permissions(dir_, reachable);
  const struct {
    const char* name;
    uid_t owner;
    mode_t fileMode;
    fs::perms folderMode;
  } cases[] = {
      {"another user's file", 0, 0666, fs::perms::all},
      {"a folder the user cannot write", 65534, 0644, fs::perms::owner_all | fs::perms::group_read |
                                                         fs::perms::group_exec | fs::perms::others_read |
                                                         fs::perms::others_exec},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    const std::string file = (folder / "sheet.rtf").string();
    std::ofstream(file) << "the old text";
    ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
    fs::permissions(folder, c.folderMode);
    const struct stat before = statOf(file);
    const int error = asAnotherUser([&] {
      ::setenv("XDG_STATE_HOME", state.c_str(), 1);
      return writeFileSafely(file, "the new text, longer").error;
    });
    EXPECT_EQ(error, 0) << systemErrorText(error);
    EXPECT_EQ(read(file), "the new text, longer");
    const struct stat after = statOf(file);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, c.owner);
    EXPECT_EQ(after.st_mode & 07777, c.fileMode);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
  }
}

// ---- a write in place stopped half way, and the next start

pid_t startStoppedWrite(WriteStep step, const Interface& i, const std::string& file, const std::string& text,
                        int pipe = -1) {
  return testing::startStoppedWrite(step, [&] { i.write(file, text); }, pipe);
}

using testing::waitFor;

TEST_F(FileWriteTest, AWriteInPlaceStoppedAtAnyStepIsWholeAfterTheNextStart) {
  std::string old, text;
  while (old.size() < 300'000) old += "the old text ";
  while (text.size() < 200'000) text += "THE NEW ";
  const struct {
    WriteStep step;
    int interface;
    bool asked;           // the next start finds a torn file
    const std::string* whole;  // what every name holds after the next start
  } cases[] = {
      {WriteStep::Copied, 0, false, &old},      {WriteStep::Copied, 1, false, &old},
      {WriteStep::Overwriting, 0, true, &old},  {WriteStep::Overwriting, 1, true, &old},
      // The new text is all there: from bytes the journal knows it.
      {WriteStep::Overwritten, 0, false, &text}, {WriteStep::Overwritten, 1, true, &old},
  };
  for (const auto& c : cases) {
    const Interface& i = kInterfaces[c.interface];
    SCOPED_TRACE(std::string(i.name) + ", step " + std::to_string(int(c.step)));
    const std::string a = write("a.rtf", old);
    const std::string b = path("b.rtf");
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
    ASSERT_EQ(::symlink("b.rtf", path("link.rtf").c_str()), 0);
    ASSERT_EQ(waitFor(startStoppedWrite(c.step, i, path("link.rtf"), text)), 0);
    const std::vector<InterruptedSave> found = interruptedSaves();
    ASSERT_EQ(found.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(found[0].target, b);
      EXPECT_NE(read(a), old);
      EXPECT_EQ(interruptedSaves(a).size(), 1u);  // asked for by any of its names
      EXPECT_EQ(interruptedSaves(path("other.rtf")).size(), 0u);
      EXPECT_EQ(interruptedSaves().size(), 1u);  // found again until it is dealt with
      EXPECT_EQ(restoreInterruptedSave(found[0]), 0);
    }
    EXPECT_EQ(read(a), *c.whole);
    EXPECT_EQ(read(b), *c.whole);
    EXPECT_EQ(journal(), std::set<std::string>{});
    EXPECT_EQ(names(), (std::set<std::string>{"a.rtf", "b.rtf", "link.rtf"}));
    for (const char* name : {"a.rtf", "b.rtf", "link.rtf"}) fs::remove(path(name));
  }
}

TEST_F(FileWriteTest, AnInterruptedSaveCanBeLeftAsItIs) {
  const std::string old(100'000, 'o');
  const std::string a = write("a.rtf", old);
  ASSERT_EQ(::link(a.c_str(), path("b.rtf").c_str()), 0);
  ASSERT_EQ(waitFor(startStoppedWrite(WriteStep::Overwriting, kInterfaces[0], a, std::string(90'000, 'n'))), 0);
  const std::string torn = read(a);
  const std::vector<InterruptedSave> found = interruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  forgetInterruptedSave(found[0]);
  EXPECT_EQ(read(a), torn);
  EXPECT_EQ(interruptedSaves().size(), 0u);
  EXPECT_EQ(journal(), std::set<std::string>{});
}

// A file that cannot be found (a disk not mounted) keeps its journal entry
// for when it is back, without a question meanwhile.
TEST_F(FileWriteTest, AnInterruptedSaveWaitsForItsFile) {
  const std::string old(100'000, 'o');
  const std::string a = write("a.rtf", old);
  ASSERT_EQ(::link(a.c_str(), path("b.rtf").c_str()), 0);
  ASSERT_EQ(waitFor(startStoppedWrite(WriteStep::Overwriting, kInterfaces[0], a, std::string(90'000, 'n'))), 0);
  fs::create_directory(dir_ / "away");
  fs::rename(a, dir_ / "away" / "a.rtf");
  EXPECT_EQ(interruptedSaves().size(), 0u);
  write("a.rtf", "another file under the name");
  EXPECT_EQ(interruptedSaves().size(), 0u);
  EXPECT_NE(journal(), std::set<std::string>{});
  fs::rename(dir_ / "away" / "a.rtf", a);
  const std::vector<InterruptedSave> found = interruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(restoreInterruptedSave(found[0]), 0);
  EXPECT_EQ(read(path("b.rtf")), old);
}

// A save that is still running is no interrupted one, whoever looks.
TEST_F(FileWriteTest, ASaveStillRunningIsPassedBy) {
  const std::string old(100'000, 'o');
  const std::string a = write("a.rtf", old);
  ASSERT_EQ(::link(a.c_str(), path("b.rtf").c_str()), 0);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t pid = startStoppedWrite(WriteStep::Overwriting, kInterfaces[0], a, std::string(90'000, 'n'), pipe[1]);
  char told = 0;
  ASSERT_EQ(::read(pipe[0], &told, 1), 1);
  EXPECT_EQ(interruptedSaves().size(), 0u);
  EXPECT_NE(journal(), std::set<std::string>{});
  ::kill(pid, SIGKILL);
  waitFor(pid);
  ::close(pipe[0]);
  ::close(pipe[1]);
  const std::vector<InterruptedSave> found = interruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(restoreInterruptedSave(found[0]), 0);
  EXPECT_EQ(read(path("b.rtf")), old);
}


// ---- a write by a rename stopped half way: the file beside it, and the next start

// The companions beside the files of the test's folder (NAME.tmp-XXXXXX).
std::set<std::string> companionsIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.insert(e.path().filename().string());
  return out;
}

TEST_F(FileWriteTest, ARenameStoppedHalfWayLeavesNothingAfterTheNextStart) {
  const std::string text(300'000, 'n');
  for (const Interface& i : kInterfaces) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(i.name) + (existing ? ", over a file" : ", a new file"));
      const std::string file = path("sheet.rtf");
      if (existing) write("sheet.rtf", "the old text");
      ASSERT_EQ(waitFor(startStoppedWrite(WriteStep::WritingBeside, i, file, text)), 0);
      EXPECT_EQ(companionsIn(dir_).size(), 1u);  // what the kill left
      EXPECT_EQ(interruptedSaves().size(), 0u);  // a rename never tears the file: nothing to ask
      EXPECT_EQ(companionsIn(dir_), std::set<std::string>{});
      EXPECT_EQ(journal(), std::set<std::string>{});
      EXPECT_EQ(names(), existing ? std::set<std::string>{"sheet.rtf"} : std::set<std::string>{});
      if (existing) {
        EXPECT_EQ(read(file), "the old text");
      }
      fs::remove(file);
    }
  }
}

// What a stopped rename left stays while it may be another program's file or a running
// save's; the record goes once it names nothing of ours.
TEST_F(FileWriteTest, AFileBesideThatMayNotBeOursIsKept) {
  const fs::path records = state_ / "tavelin" / "journal";
  // Sets `key` in the one record of the journal to `value`.
  const auto rewriteRecord = [&](const std::string& key, const std::string& value) {
    for (const auto& e : fs::directory_iterator(records)) {
      std::string text = read(e.path().string());
      const std::size_t at = text.find("\n" + key + " ");
      ASSERT_NE(at, std::string::npos) << key;
      const std::size_t end = text.find('\n', at + 1);
      text.replace(at + 1, end - at - 1, key + " " + value);
      std::ofstream(e.path(), std::ios::binary) << text;
    }
  };
  // A save killed while it wrote beside the file, or one of this running process whose
  // record has lost its lock (as where the system keeps no locks).
  const auto killedSave = [&] {
    ASSERT_EQ(waitFor(startStoppedWrite(WriteStep::WritingBeside, kInterfaces[0], path("sheet.rtf"),
                                        std::string(300'000, 'n'))),
              0);
  };
  const auto unlockedRecordOfThisProcess = [&] {
    std::string companion = path("sheet.rtf.tmp-XXXXXX");
    const int fd = createUniqueFile(companion, 0600);
    ASSERT_GE(fd, 0);
    std::string text;
    {
      CompanionRecord record;
      record.begin(fd, companion);
      ASSERT_EQ(journal().size(), 1u);
      text = read((records / *journal().begin()).string());
    }
    std::ofstream(records / "companion-copied", std::ios::binary) << text;
    ::close(fd);
  };
  const struct {
    const char* name;
    bool killed;
    std::function<void(const std::string& companion)> change;
    bool removed;     // the file beside is removed at the next start
    bool recordKept;  // its record stays for a later start
  } cases[] = {
      {"a killed save's", true, [](const std::string&) {}, true, false},
      {"another file under its name now", true,
       [&](const std::string& c) {
         fs::rename(c, path("kept.rtf"));
         std::ofstream(c) << "another program's";
       },
       false, false},
      {"a file with another name too", true, [&](const std::string& c) { fs::create_hard_link(c, path("kept.rtf")); },
       false, false},
      {"a symbolic link under its name now", true,
       [&](const std::string& c) {
         fs::rename(c, path("kept.rtf"));
         fs::create_symlink("kept.rtf", c);
       },
       false, false},
      {"written on another host", true, [&](const std::string&) { rewriteRecord("host", "another-host"); }, false,
       true},
      {"named by a record a crash cut short", true,
       [&](const std::string&) {
         for (const auto& e : fs::directory_iterator(records)) fs::resize_file(e.path(), 40);
       },
       false, false},
      {"written by a process that still runs", false, [](const std::string&) {}, false, true},
      {"by a process number that another process has now", false,
       [&](const std::string&) { rewriteRecord("started", "1"); }, true, false},
      {"before the last boot", false, [&](const std::string&) { rewriteRecord("boot", "another-boot"); }, true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.killed) {
      killedSave();
    } else {
      unlockedRecordOfThisProcess();
    }
    ASSERT_EQ(companionsIn(dir_).size(), 1u);
    const std::string companion = path(*companionsIn(dir_).begin());
    c.change(companion);
    interruptedSaves();
    EXPECT_EQ(fs::exists(fs::symlink_status(companion)), !c.removed);
    EXPECT_EQ(journal().empty(), !c.recordKept);
    std::error_code ignored;
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path(), ignored);
    fs::remove_all(records, ignored);
  }
}

// The file beside a running save is that save's, whoever looks; once the save is killed, it goes.
TEST_F(FileWriteTest, TheFileBesideARunningSaveIsPassedBy) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t pid = startStoppedWrite(WriteStep::WritingBeside, kInterfaces[1], path("sheet.rtf"),
                                      std::string(300'000, 'n'), pipe[1]);
  char told = 0;
  ASSERT_EQ(::read(pipe[0], &told, 1), 1);
  interruptedSaves();
  EXPECT_EQ(companionsIn(dir_).size(), 1u);
  EXPECT_NE(journal(), std::set<std::string>{});
  ::kill(pid, SIGKILL);
  // Killed but not yet collected by its parent, the save is over all the same.
  siginfo_t ended {};
  ASSERT_EQ(::waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT), 0);
  interruptedSaves();
  EXPECT_EQ(names(), std::set<std::string>{});
  EXPECT_EQ(journal(), std::set<std::string>{});
  waitFor(pid);
  ::close(pipe[0]);
  ::close(pipe[1]);
}

}  // namespace
}  // namespace tavelin
