// Recovery copies of unsaved documents: each copy is an RTF file with a small
// record beside it that says whose document it is and which process keeps it.
// A start-up offers the copies whose process is gone, and only this host's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_identity.h"
#include "core/model/rich_text.h"
#include "core/sheets/word_marks.h"

namespace tavelin {

struct RecoveryRecord {
  std::string document;         // the document's file, empty for an untitled one
  FileIdentity identity;        // that file as it was opened or last saved
  std::int64_t changedAt = 0;   // when the copy was taken, seconds since the epoch
  long pid = 0;                 // the process that keeps the copy
  std::string bootId;           // the system's run it belongs to; empty when unknown
  std::string host;
  std::string copy;             // the copy's file name, beside the record
  std::int64_t copySize = 0;
  std::uint64_t copyHash = 0;
  MarkCounts counts;            // the copy's words by mark
  bool operator==(const RecoveryRecord&) const = default;
};

std::string formatRecord(const RecoveryRecord& record);
// Nothing when the text is not a whole record of this version.
std::optional<RecoveryRecord> parseRecord(std::string_view text);

// This process as a record names it.
struct ThisProcess {
  long pid = 0;
  std::string host;
  std::string bootId;
  static ThisProcess current();
};

enum class CopyState {
  Offered,    // its process is gone: start-up asks about it
  Running,    // its process still runs: left to it
  OtherHost,  // kept by another machine sharing the folder: left alone
  Damaged,    // its record or copy is not whole: reported by name and kept
};

// Whether a process of this host runs (signal 0 reaches it, or is refused).
bool processRuns(long pid);

// What start-up does with the copy of `record`; `runs` tells whether a process of this host runs.
CopyState stateOf(const RecoveryRecord& record, const ThisProcess& self, const std::function<bool(long)>& runs);

struct FoundCopy {
  std::string id;
  std::string recordPath;
  std::optional<RecoveryRecord> record;  // nothing when the record could not be read
  CopyState state = CopyState::Damaged;
  std::string copyPath() const;
};

// The copies kept in `folder`. A record that cannot be read, or whose copy is
// missing or not what the record says, is Damaged; a running process's copy
// is not read at all.
std::vector<FoundCopy> findCopies(const std::string& folder, const ThisProcess& self,
                                  const std::function<bool(long)>& runs = processRuns);

// The name of a new copy kept by this process: distinct from every other
// process's, on this host and others.
std::string newCopyId(const ThisProcess& self, int serial);

// Writes `doc` as the copy `id` (generation `generation`) in `folder`, then its
// record, both by the safe write, so that a crash at any point leaves the last
// whole copy with its record; the copy `previous` (a file name, or empty) goes
// once the new record names the new one. `record` gives the document's file,
// its identity and the process; the rest is filled in here. Returns 0, or the
// system's error code; `written` gets the new copy's file name.
int writeCopy(const std::string& folder, const std::string& id, int generation, const Document& doc,
              RecoveryRecord record, const std::string& previous, std::string* written);

// Removes the record of `id` and every copy of it.
void removeCopy(const std::string& folder, const std::string& id);

}  // namespace tavelin
