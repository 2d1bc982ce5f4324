// A write of the program stopped at one of its steps in a child process, as a
// kill at that moment would stop it: what the next start finds is on disk.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/files/file_write.h"

namespace tavelin::testing {

// The names in the journal of in-place writes under the state folder `state`:
// none once every write is over.
inline std::set<std::string> journalEntries(const std::filesystem::path& state) {
  std::set<std::string> out;
  std::error_code ignored;
  for (const auto& e : std::filesystem::recursive_directory_iterator(state / "tavelin" / "journal", ignored))
    out.insert(e.path().filename().string());
  return out;
}

namespace stopped_write_detail {
inline WriteStep stopAt;
inline int pipe = -1;
inline void stop(WriteStep step) {
  if (step != stopAt) return;
  if (pipe < 0) ::_exit(0);
  [[maybe_unused]] const ssize_t told = ::write(pipe, "x", 1);
  for (;;) ::pause();
}
}  // namespace stopped_write_detail

// Runs `write` in a child that ends (status 0) at `step`, or, given a pipe,
// writes a byte to it there and waits to be killed. Status 1: the step never came.
inline pid_t startStoppedWrite(WriteStep step, const std::function<void()>& write, int pipe = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    stopped_write_detail::stopAt = step;
    stopped_write_detail::pipe = pipe;
    setWriteStepHook(stopped_write_detail::stop);
    write();
    ::_exit(1);
  }
  return pid;
}

// The child's exit status, -1 when a signal ended it.
inline int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tavelin::testing
