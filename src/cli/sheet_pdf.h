// tavelin-sheet's PDF output: the sheet as File > Export as PDF writes it,
// with no display. The Qt part is a module of its own, loaded only for a PDF,
// so that text and RTF output start without Qt's libraries.
#pragma once

#include <string>

#include "core/model/rich_text.h"

namespace tavelin {

// True when the output file is to be a PDF: its name ends in ".pdf", in any case.
bool isPdfName(const std::string& path);

// Writes the sheet to path, with documentName in the footer; false, with the
// reason, when the file cannot be written or the PDF module cannot be loaded.
// The sheet is let go of as soon as Qt's document holds it.
bool writeSheetPdf(Document&& sheet, const std::string& path, const std::string& documentName,
                   std::string* reason);

}  // namespace tavelin

// The module's one entry, looked up by this name; it empties the sheet.
extern "C" bool tavelinWriteSheetPdf(tavelin::Document* sheet, const char* path, const char* documentName,
                                     std::string* reason);
