// Where Tavelin keeps what it writes for itself rather than for the learner:
// recovery copies of unsaved documents and the journal of an unfinished save.
#pragma once

#include <string>

namespace tavelin {

// $XDG_STATE_HOME/tavelin, or ~/.local/state/tavelin when XDG_STATE_HOME is
// unset, empty or not an absolute path (as the XDG base directory rules say).
// Empty when neither it nor HOME can be told.
std::string stateFolder();

// stateFolder()/`name`, created with its parents (mode 0700) when missing.
// Returns the folder, or an empty string with `error` set to errno when it
// cannot be made.
std::string makeStateSubfolder(const std::string& name, int* error = nullptr);

}  // namespace tavelin
