// Where the open and save dialogs start.
#pragma once

#include <string>

namespace tavelin {

// True when `folder` or one of the folders above it holds a CMakeCache.txt: a
// build tree, which a clean rebuild deletes with whatever was saved in it.
bool isInsideBuildTree(const std::string& folder);

// The dialogs start in the program's own folder, unless documents kept there
// would be lost (a build tree) or cannot be saved (a folder the user cannot
// write to). Then they start in the user's documents folder, or in the home
// folder when there is no documents folder.
std::string dialogStartFolder(const std::string& programFolder, const std::string& documentsFolder,
                              const std::string& homeFolder);

}  // namespace tavelin
