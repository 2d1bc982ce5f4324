// What the window program settles before Qt starts: --help and --version,
// which need no display, and whether the display can be reached at all, which
// Qt would otherwise answer with an abort and a page of advice.
#pragma once

#include <optional>

namespace tavelin {

// Prints the help or the version to standard output (status 0), or one line on
// standard error when no display can be reached (status 1). Returns nothing
// when the program goes on to show its window.
std::optional<int> settleBeforeWindow(int argc, char** argv);

}  // namespace tavelin
