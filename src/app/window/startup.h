// What the window program settles before Qt starts: --help and --version,
// which need no display, whether the display can be reached at all, which
// Qt would otherwise answer with an abort and a page of advice, and X before
// Wayland when a session has both and nobody chose.
#pragma once

#include <optional>

namespace tavelin {

// Prints the help or the version to standard output (status 0), or one line on
// standard error when no display can be reached (status 1). Returns nothing
// when the program goes on to show its window.
// Where the session offers both X (XWayland) and Wayland and neither the
// command line nor QT_QPA_PLATFORM chose, Qt is told to take X.
std::optional<int> settleBeforeWindow(int argc, char** argv);

// Once Qt runs: the programs Tavelin starts choose for themselves again.
void forgetPreferredPlatform();

}  // namespace tavelin
