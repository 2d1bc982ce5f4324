/*
 * Reads real files, folders, a pipe and a device from a temporary folder to pin down what
 * readWholeFile returns: the exact bytes with error 0, or an error code with no bytes. The codes
 * mix errno values with the program's own kFileTooLarge and kNotRegularFile, and the later tests
 * check the words ioErrorText and systemErrorText give for both kinds. The size limit is also
 * tried in a child process short of memory, where an attempt to hold the file would show.
 */
#include "core/files/file_read.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "core/files/io_errors.h"

namespace tavelin {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, so fixed names such as "words.txt" cannot clash between
// tests or parallel runs.
class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelin-file-read-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so dir_ can be set only after it has
    // succeeded.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    fs::remove_all(dir_, ignored);
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before its path is handed back.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(FileReadTest, ReadsRegularFilesWhole) {
  std::string big(300'000, '\0');
  // As 7 is odd, the pattern runs through all 256 byte values before it repeats, so a lost or
  // shifted block would show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  // The explicit length 4 keeps the zero byte and what follows it; a plain literal would end at
  // "a".
  const std::string cases[] = {"", "abate\n", std::string("a\0\x1A\xFF", 4), big};
  int n = 0;
  for (const std::string& bytes : cases) {
    std::string name = "file";
    name += std::to_string(n++);
    const FileReadResult result = readWholeFile(write(name, bytes), 1 << 20);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.bytes, bytes);
  }
}

TEST_F(FileReadTest, SizeLimit) {
  const std::string path = write("words.txt", "abate\naberrant\n");  // 15 bytes
  // The limit is inclusive: 15 bytes pass at 15 and fail at 14.
  const std::pair<std::size_t, int> cases[] = {{15, 0}, {100, 0}, {14, kFileTooLarge}, {0, kFileTooLarge}};
  for (const auto& [limit, error] : cases) {
    const FileReadResult result = readWholeFile(path, limit);
    EXPECT_EQ(result.error, error) << limit;
    EXPECT_EQ(result.bytes.empty(), error != 0) << limit;
  }
  // An empty file fits even a limit of zero.
  EXPECT_EQ(readWholeFile(write("empty", ""), 0).error, 0);
}

// A file larger than the limit is refused from its size: nothing is read or
// set aside for it. The child that reads has too little memory for the limit.
TEST_F(FileReadTest, AFileOverTheLimitIsRefusedBeforeItIsRead) {
  const std::string path = (dir_ / "huge.txt").string();
  std::ofstream(path, std::ios::binary) << "abate\n";
  constexpr std::size_t kLimit = std::size_t(1) << 30;
  fs::resize_file(path, kLimit + 1);  // sparse: takes no room on disk
  // The memory limit is set in a child because it would otherwise stay on the whole test process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // 256 MiB of address space against a 1 GiB limit: setting aside room for the file, or for the
    // limit, would throw and end in exit code 2.
    rlimit memory{std::size_t(256) << 20, std::size_t(256) << 20};
    ::setrlimit(RLIMIT_AS, &memory);
    try {
      ::_exit(readWholeFile(path, kLimit).error == kFileTooLarge ? 0 : 1);
    } catch (...) {
      ::_exit(2);  // it tried to hold the file
    }
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(FileReadTest, WhatIsNotARegularFileFails) {
  const std::string file = write("words.txt", "abate\n");
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, int> cases[] = {
      {(dir_ / "missing.txt").string(), ENOENT},
      {dir_.string(), EISDIR},
      {fifo, kNotRegularFile},  // no writer: must fail at once rather than wait
      {"/dev/null", kNotRegularFile},
      {file + "/inside", ENOTDIR},
      {"", ENOENT},
      {std::string(5000, 'n'), ENAMETOOLONG},
  };
  for (const auto& [path, error] : cases) {
    const FileReadResult result = readWholeFile(path, 1 << 20);
    // Cuts the 5000-character name short in a failure message.
    EXPECT_EQ(result.error, error) << path.substr(0, 80);
    EXPECT_TRUE(result.bytes.empty());
  }
}

TEST_F(FileReadTest, IsRegularFile) {
  const std::string file = write("words.txt", "abate\n");
  const std::string link = (dir_ / "link").string();
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  // A symbolic link is judged by what it points to, so a link to a regular file counts as one.
  const std::pair<std::string, bool> cases[] = {
      {file, true}, {link, true}, {dir_.string(), false}, {(dir_ / "missing").string(), false},
      {"/dev/null", false}, {"", false},
  };
  for (const auto& [path, regular] : cases) EXPECT_EQ(isRegularFile(path), regular) << path;
}

TEST(IoErrorText, ChosenBySystemCode) {
  // Several codes share one wording, while a number that is no known error, such as 0 or -7, is
  // shown as the number itself.
  const std::pair<int, std::string> cases[] = {
      {ENOENT, "File not found"},         {ENOTDIR, "Invalid filename"},
      {ENAMETOOLONG, "Invalid filename"}, {EINVAL, "Invalid filename"},
      {EMFILE, "Too many open files"},    {ENFILE, "Too many open files"},
      {EACCES, "File access denied"},     {EPERM, "File access denied"},
      {ENOSPC, "Disk full"},              {kFileTooLarge, "File too large"},
      {EISDIR, "Is a directory"},         {kNotRegularFile, "Not a regular file"},
      {EIO, "Input/output error"},        {EROFS, "Read-only file system"},
      {EDQUOT, "Disk quota exceeded"},    {ELOOP, "Too many levels of symbolic links"},
      {0, "I/O error 0"},                 {-7, "I/O error -7"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(ioErrorText(code), text) << code;
}

TEST(IoErrorText, SystemReasons) {
  // The same code can read differently here than in ioErrorText: ENOSPC is "No space left on
  // device" instead of "Disk full".
  const std::pair<int, std::string> cases[] = {
      {ENOSPC, "No space left on device"}, {EFBIG, "File too large"},
      {EACCES, "Permission denied"},       {EISDIR, "Is a directory"},
      {kNotRegularFile, "Not a regular file"}, {0, "I/O error 0"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(systemErrorText(code), text) << code;
}

// Every code of errno's list has its words, for whatever a read or a write gives.
TEST(IoErrorText, EveryErrorCodeHasItsText) {
  for (int code = 1; code <= EHWPOISON; ++code) {
    if (code == 41 || code == 58) continue;  // numbers the list leaves out
    const std::string text = ioErrorText(code);
    // rfind with position 0 matches only at the start, so this rejects the numbered fallback texts
    // yet accepts EIO's "Input/output error".
    EXPECT_FALSE(text.empty() || text.rfind("I/O error", 0) == 0 || text.rfind("Unknown error", 0) == 0)
        << code << ": " << text;
  }
}

}  // namespace
}  // namespace tavelin
