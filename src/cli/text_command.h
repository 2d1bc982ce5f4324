// tavelin-sheet --text FILE: the text of a document as the editor opens it.
#pragma once

#include <string>

namespace tavelin::cli {

// Prints the document's text (documentText) on standard output; returns the exit status:
// 0, or 1 after a message on standard error when the file cannot be read or the text written.
int printDocumentText(const std::string& path);

}  // namespace tavelin::cli
