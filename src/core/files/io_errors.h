// The user's text for an input/output error, chosen by the system's error code.
#pragma once

#include <string>

namespace tavelin {

// The error of a name that holds something other than a regular file or a
// folder (a FIFO, a device, a socket): the system has no code of its own for it.
constexpr int kNotRegularFile = -2;
// A file of bytes that are no text (isBinaryContent): no document of words.
constexpr int kNotTextDocument = -3;

// "File not found", "Invalid filename", "Too many open files", "File access
// denied", "Disk full", "File too large", "Not a regular file", "Not a text document", or for any
// other code the system's own description of it ("Is a directory").
std::string ioErrorText(int errnoValue);

// The system's description of the code, in English whatever the language the
// program runs in ("No space left on device"); "Not a regular file" for
// kNotRegularFile, "I/O error N" for a code the system does not know.
std::string systemErrorText(int errnoValue);

}  // namespace tavelin
