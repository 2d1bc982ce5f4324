/*
 * Works out the per-user state folder from the environment and creates folders only when
 * makeStateSubfolder asks for one; an empty string stands for failure in both public functions.
 */
#include "core/files/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace tavelin {

namespace {

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? v : nullptr;
}

// Creates every missing folder of `path`; true when it ends as a folder.
bool makeFolders(const std::string& path, int* error) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    // Makes each prefix that ends before a slash, then the whole: /a/b gives /a, then /a/b.
    // Starting at 1 skips the root.
    if (at != path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error) *error = errno;
      return false;
    }
  }
  // mkdir also reports EEXIST for a plain file of that name, so the end result must be checked.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = errno ? errno : ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace

std::string stateFolder() {
  if (const char* state = environment("XDG_STATE_HOME")) return std::string(state) + "/tavelin";
  if (const char* home = environment("HOME")) return std::string(home) + "/.local/state/tavelin";
  return {};
}

std::string makeStateSubfolder(const std::string& name, int* error) {
  const std::string base = stateFolder();
  if (base.empty()) {
    if (error) *error = ENOENT;
    return {};
  }
  const std::string folder = name.empty() ? base : base + "/" + name;
  return makeFolders(folder, error) ? folder : std::string();
}

}  // namespace tavelin
