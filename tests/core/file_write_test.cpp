#include "core/files/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

namespace tavelin {
namespace {

namespace fs = std::filesystem;

class FileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelin-file-write-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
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
    EXPECT_EQ(names(), (std::set<std::string>{"a.rtf", "b.rtf"}));  // the copy is gone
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
    // Puts back the exact time stamp: seen only where that stamp is coarse or recent.
    bool keepsTheStamp = false;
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
       DiskState::Changed, true},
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
      const bool fineOldStamp = stamp.tv_nsec != 0 && stamp.tv_nsec != UTIME_NOW;
      EXPECT_EQ(diskStateOf(p, id), c.keepsTheStamp && fineOldStamp ? DiskState::Unchanged : c.state);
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

}  // namespace
}  // namespace tavelin
