/*
 * Checks where the state folder lies for different values of XDG_STATE_HOME and HOME, and that a
 * subfolder of it is created on disk.
 */
#include "core/files/state_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // getenv points into the environment, so the old value is copied before setenv or unsetenv can
    // change it. A null new value unsets the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  // The pointer is kept and the text is not copied, so the name must outlive the object.
  const char* name_;
  // Empty when the variable was not set, so the destructor unsets it again rather than leaving an
  // empty value.
  std::optional<std::string> old_;
};

TEST(StateFolder, FollowsTheXdgRules) {
  struct Case {
    const char* state;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/s", "/h", "/s/tavelin"},
      {nullptr, "/h", "/h/.local/state/tavelin"},
      {"", "/h", "/h/.local/state/tavelin"},
      {"relative/path", "/h", "/h/.local/state/tavelin"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    ScopedEnv state("XDG_STATE_HOME", c.state);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(tavelin::stateFolder(), c.expected) << (c.state ? c.state : "(unset)");
  }
}

TEST(StateFolder, SubfolderIsMadeWithItsParents) {
  // The process id keeps two runs at the same time apart, and remove_all clears what an earlier
  // run left.
  const std::string root = std::filesystem::temp_directory_path() / ("tavelin-state-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  ScopedEnv state("XDG_STATE_HOME", (root + "/deep/state").c_str());
  const std::string folder = tavelin::makeStateSubfolder("recovery");
  EXPECT_EQ(folder, root + "/deep/state/tavelin/recovery");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // A file where the folder should be cannot be made into one.
  std::filesystem::remove_all(folder);
  { std::ofstream(folder) << "x"; }
  int error = 0;
  EXPECT_EQ(tavelin::makeStateSubfolder("recovery", &error), "");
  EXPECT_NE(error, 0);
  std::filesystem::remove_all(root);
}

}  // namespace
