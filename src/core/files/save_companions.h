// The new file a save writes beside the file it replaces (NAME.tmp-XXXXXX), renamed over it
// once it is whole. While it is written, a record in the journal of the state folder names
// it, so that what a save killed on the way leaves beside the file is removed at the next
// start; nothing that may be another program's file or a running save's is ever removed.
#pragma once

#include <sys/types.h>

#include <string>

namespace tavelin {

// Creates the file `path` (a companion, a record), whose name ends in six characters that
// are replaced by letters and digits until the name is new, with `mode` for the system to
// apply as to any new file: the umask, or the folder's default ACL. Returns the open file
// or -1 with errno set.
int createUniqueFile(std::string& path, mode_t mode);

// The record of one companion being written. It is best effort: without a state folder, or
// where a record cannot be written, the save goes on unrecorded.
class CompanionRecord {
 public:
  CompanionRecord() = default;
  CompanionRecord(const CompanionRecord&) = delete;
  CompanionRecord& operator=(const CompanionRecord&) = delete;
  ~CompanionRecord() { finish(); }

  // Records the open file `fd`, named `path`, as a running save's companion.
  void begin(int fd, const std::string& path);
  // The companion was renamed over its file or removed: the record goes.
  void finish();

 private:
  std::string record_;
  int recordFd_ = -1;
};

// Removes the companions that saves killed on the way left, and their records: only where
// no running save holds the record, it was written on this host by a process that no longer
// runs (or runs since another boot), and the name is still that same file, the user's own,
// with no other name.
void removeAbandonedCompanions();

}  // namespace tavelin
