// The question the window asks at its start about a save that was interrupted
// (the program killed, the machine stopped) while it wrote a file in place.
#pragma once

class QWidget;

namespace tavelin {

// For every interrupted save in the journal, whoever made it: "The last save
// of NAME was interrupted and the file may be damaged. Restore the version
// from before that save?" Restore (the default) puts the old content back
// under every name of the file, Keep As It Is leaves the file and clears the
// entry, Later (Esc) asks again at the next start.
void offerInterruptedSaves(QWidget* parent);

}  // namespace tavelin
