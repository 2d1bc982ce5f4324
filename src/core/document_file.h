// Reading a saved document as the program opens it: RTF when the content
// says so, whatever the name; anything else as plain text.
#pragma once

#include <cstddef>
#include <string>

#include "core/rich_text.h"

namespace tavelin {

// Larger files are refused rather than loaded into memory.
constexpr std::size_t kMaxDocumentFileBytes = std::size_t(256) << 20;

struct DocumentFileResult {
  int error = 0;  // as readWholeFile reports it; 0 when the document was read
  Document document;
};

// Plain text reads as one paragraph per line in explicit black, as the editor
// loads it, so its words count as unmarked.
DocumentFileResult readDocumentFile(const std::string& path);

}  // namespace tavelin
