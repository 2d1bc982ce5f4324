// Writing a whole file so that a failure never loses what the file held.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/files/file_identity.h"

namespace tavelin {

enum class WriteStage {
  Done,
  Create,  // the file (or its temporary companion) could not be created or opened
  Write,   // it was created but not completely written; the old content is kept
};

struct FileWriteResult {
  int error = 0;  // 0, a system error code (errno), or kNotRegularFile
  WriteStage stage = WriteStage::Done;
  FileIdentity identity;  // of the file as written, on success
};

// Hands a piece of the content on; returns 0 or the system's error code.
using ByteSink = std::function<int(std::string_view piece)>;
// Writes the whole content through the sink, in pieces of any size, and
// returns 0, or the first error code the sink gave (or one of its own). It
// may be called a second time, when a write beside the file finds no room:
// it then starts again from the first byte.
using ContentWriter = std::function<int(const ByteSink& sink)>;

// Writes `bytes` as the whole content of the file `path`, through symbolic
// links; everything Tavelin writes for the learner goes through here.
//
// An existing file is replaced by a new one written beside it and renamed
// over it, so that the old file stays whole until the new one is on disk,
// when the new file can be given exactly the old one's owner, group, mode
// bits and extended attributes (ACLs among them). Otherwise (a file with
// other names, another user's file, a folder the user cannot write, a disk
// with no room for a second copy) the file itself is overwritten: its old
// content is first copied into the journal of the state folder (see
// save_journal.h), written back on any failure, and found at the next start
// if the program dies in between. A folder gives EISDIR, anything else that
// is not a regular file kNotRegularFile; neither is touched.
FileWriteResult writeFileSafely(const std::string& path, std::string_view bytes);

// The same, with the content streamed by `content`.
FileWriteResult writeFileSafely(const std::string& path, const ContentWriter& content);

// The steps of a write, where a test may stop the program to see what the
// next start makes of it.
enum class WriteStep {
  Copied,         // in place: the old content and the journal's entry are on disk
  Overwriting,    // in place: the first part of the new content is written, more follows
  Overwritten,    // in place: all of it is written, not yet synced
  WritingBeside,  // by a rename: the first part is written beside the file, more follows
};

// For tests only: `hook` runs at every step of a write (nullptr: none).
void setWriteStepHook(void (*hook)(WriteStep));

// Writes all of `bytes` to `fd`; returns 0 or the system's error code.
int writeAll(int fd, std::string_view bytes);

}  // namespace tavelin
