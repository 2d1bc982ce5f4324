/*
 * Checks which folder a file dialog opens in, given the program's folder, the documents folder and
 * the home folder. The fixture makes a temporary tree with an installed program, a CMake build
 * tree and a decoy, and a table of cases runs over it. A second test looks for a folder that
 * refuses writing and expects the documents folder in its place.
 */
#include "core/files/start_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavelin {
namespace {

namespace fs = std::filesystem;

class StartFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelin-start-folder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "home" / "Documents");
    fs::create_directories(root_ / "home" / "bare");
    fs::create_directories(root_ / "opt" / "tavelin" / "bin");
    fs::create_directories(root_ / "project" / "build" / "src" / "app");
    // The cache file sits at the top of the build tree, so the case for src/app passes only if
    // folders above the program's own are searched too.
    std::ofstream(root_ / "project" / "build" / "CMakeCache.txt") << "CMAKE_BUILD_TYPE:STRING=Release\n";
    // A folder called like the cache does not make a build tree.
    fs::create_directories(root_ / "notes" / "CMakeCache.txt");
    fs::create_directories(root_ / "notes" / "words");
  }
  void TearDown() override {
    std::error_code ignored;
    // Gives the owner full rights back before the tree is deleted. The folder exists in one test
    // only, so elsewhere this call fails and the error is dropped.
    fs::permissions(root_ / "locked", fs::perms::owner_all, ignored);
    fs::remove_all(root_, ignored);
  }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }
  fs::path root_;
};

TEST_F(StartFolderTest, ProgramFolderUnlessItLosesOrRefusesDocuments) {
  struct Case {
    const char* what;
    std::string program, documents, expected;
  };
  const std::string documents = at("home/Documents");
  const std::string home = at("home");
  // The order of choice is the program's folder, then documents, then home. Home is reached when
  // the documents path is empty or names a folder that was not made, as home/none.
  const std::vector<Case> cases = {
      {"an ordinary folder stays", at("opt/tavelin/bin"), documents, at("opt/tavelin/bin")},
      {"the build folder itself", at("project/build"), documents, documents},
      {"deep inside a build tree", at("project/build/src/app"), documents, documents},
      {"the same, written with a dot and a slash", at("project/build/src/./app/"), documents, documents},
      {"a folder named CMakeCache.txt is no cache", at("notes/words"), documents, at("notes/words")},
      {"no documents folder: home", at("project/build/src/app"), at("home/none"), home},
      {"documents location unknown: home", at("project/build/src/app"), "", home},
      {"a missing program folder", at("gone"), documents, documents},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogStartFolder(c.program, c.documents, home), c.expected) << c.what;
}

TEST_F(StartFolderTest, FolderTheUserCannotWriteTo) {
  // The superuser writes anywhere a permission bit forbids, so there the
  // refused folder is one on a read-only file system, when the system has one.
  std::string locked = at("locked");
  fs::create_directories(locked);
  // Reading and entering stay allowed, so writing is the one thing refused.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  // Success here means the permission bits do not bind this user. The path is then cleared, and it
  // stays empty unless a system folder turns out to refuse writing.
  if (::access(locked.c_str(), W_OK) == 0) {
    locked.clear();
    for (const char* candidate : {"/proc/sys", "/sys"})
      if (fs::is_directory(candidate) && ::access(candidate, W_OK) != 0) {
        locked = candidate;
        break;
      }
  }
  if (locked.empty()) GTEST_SKIP() << "no folder here refuses writing to this user";
  EXPECT_EQ(dialogStartFolder(locked, at("home/Documents"), at("home")), at("home/Documents")) << locked;
}

}  // namespace
}  // namespace tavelin
