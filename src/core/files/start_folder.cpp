/*
 * Picks the folder a file dialog opens in by testing candidates on disk: write access first, then
 * a walk up the parents in search of a CMake cache.
 */
#include "core/files/start_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace tavelin {

namespace fs = std::filesystem;

bool isInsideBuildTree(const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec).lexically_normal();
  if (ec || p.empty()) return false;
  // The walk ends after the root, which has no relative part: /a/b is tested, then /a, then /.
  for (;;) {
    if (fs::is_regular_file(p / "CMakeCache.txt", ec)) return true;
    if (!p.has_relative_path()) return false;
    p = p.parent_path();
  }
}

std::string dialogStartFolder(const std::string& programFolder, const std::string& documentsFolder,
                              const std::string& homeFolder) {
  const bool keep = ::access(programFolder.c_str(), W_OK) == 0 && !isInsideBuildTree(programFolder);
  if (keep) return programFolder;
  std::error_code ec;
  if (!documentsFolder.empty() && fs::is_directory(documentsFolder, ec)) return documentsFolder;
  return homeFolder;
}

}  // namespace tavelin
