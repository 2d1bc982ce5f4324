// Writing a whole file so that a failure never loses what the file held.
#pragma once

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

// Writes `bytes` as the whole content of the file `path`, through symbolic
// links. A new file is written beside the old one and renamed over it, so the
// old file stays whole until the new one is on disk. A file with more than one
// name (hard links) is written in place so that every name sees the new text:
// its old content is first copied beside it and written back on any failure.
// A folder gives EISDIR, anything else that is not a regular file
// kNotRegularFile; neither is touched.
FileWriteResult writeFileSafely(const std::string& path, std::string_view bytes);

// Writes all of `bytes` to `fd`; returns 0 or the system's error code.
int writeAll(int fd, std::string_view bytes);

}  // namespace tavelin
