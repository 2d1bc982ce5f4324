// tavelin-sheet's PDF output: the sheet as File > Export as PDF writes it,
// with no display. Only this path starts Qt.
#pragma once

#include <string>

#include "core/rich_text.h"

namespace tavelin {

// True when the output file is to be a PDF: its name ends in ".pdf", in any case.
bool isPdfName(const std::string& path);

// Writes the sheet to path, with documentName in the footer; false, with the
// reason, when the file cannot be written.
bool writeSheetPdf(const Document& sheet, const std::string& path, const std::string& documentName,
                   std::string* reason);

}  // namespace tavelin
