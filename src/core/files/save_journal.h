// The journal of saves that write a file in place: before the first byte of
// the file is overwritten, a copy of its old content and an entry that names
// the file are on disk in the state folder; they go once the new content is.
// An entry left behind is a save that was interrupted (a kill, a crash, a
// power cut), and the copy puts the file back as it was before.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavelin {

// One in-place save under way. While it lives it holds a lock on its folder,
// so that another program's look for interrupted saves passes it by.
class SaveJournal {
 public:
  SaveJournal() = default;
  SaveJournal(const SaveJournal&) = delete;
  SaveJournal& operator=(const SaveJournal&) = delete;
  ~SaveJournal();

  // Copies the whole content of the open file `fd` (named `target`) into a
  // new folder of the journal, then writes and syncs the entry. `newSize` and
  // `newHash` describe the content about to be written, when it is known, so
  // that a save interrupted after its end is not taken for a torn one.
  // Returns 0 or the system's error code; on failure nothing is left.
  int begin(int fd, const std::string& target, std::optional<std::pair<off_t, std::uint64_t>> newContent);

  // Writes the old content back into `fd`; 0 or the system's error code.
  int putBack(int fd) const;

  // Removes the entry (synced), then the copy: the save is over.
  void finish();

 private:
  std::string folder_;
  int folderFd_ = -1;
};

// An interrupted save whose file is neither its old content nor its new.
struct InterruptedSave {
  std::string folder;  // its folder in the journal
  std::string target;  // the file the save wrote, as it named it
};

// The interrupted saves in the journal, for the file `target` only when it
// is given. Entries whose file holds its old or its new content whole, the
// leftovers of a save that never began writing, and the files that saves by
// a rename left beside their files (removeAbandonedCompanions) are cleared on the way;
// a save still running is passed by, and so is an entry whose file cannot
// be found or is another file now (its disk may come back).
std::vector<InterruptedSave> interruptedSaves(const std::string& target = {});

// Writes the old content back into the file and clears the entry; 0 or the
// system's error code (the entry is kept then).
int restoreInterruptedSave(const InterruptedSave& save);

// Clears the entry and its copy, leaving the file as it is.
void forgetInterruptedSave(const InterruptedSave& save);

// Copies all of `from` (from its start) to `to` at its start, cuts `to` there
// and syncs it; 0 or the system's error code.
int copyWholeFile(int from, int to);

}  // namespace tavelin
