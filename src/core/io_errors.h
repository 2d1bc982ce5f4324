// The user's text for an input/output error, chosen by the system's error code.
#pragma once

#include <string>

namespace tavelin {

// "File not found", "Invalid filename", "Too many open files", "File access
// denied", "Disk full", "File too large", or "I/O error N" for any other code N.
std::string ioErrorText(int errnoValue);

}  // namespace tavelin
