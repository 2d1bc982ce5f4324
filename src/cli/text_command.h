// tavelin-sheet --text FILE: the text of a document as the editor opens it; with --dropped,
// what the document holds that the editor does not keep.
#pragma once

#include <string>

namespace tavelin::cli {

// Prints the document's text (documentText) on standard output; returns the exit status:
// 0, or 1 after a message on standard error when the file cannot be read or the text written.
int printDocumentText(const std::string& path);

// Prints what the document holds that the editor does not keep, one "kind<TAB>count" line
// for each kind it holds (pictures, objects, shapes, tables, headers-footers, links),
// nothing when it holds none; the exit status as printDocumentText gives it.
int printDroppedContent(const std::string& path);

}  // namespace tavelin::cli
