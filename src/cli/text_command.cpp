/*
 * Loads a document through one reader for both commands and stops with a message when that fails.
 * The output is put together in full and then written in one call, whose status is returned.
 */
#include "cli/text_command.h"

#include "cli/cli_output.h"
#include "core/files/document_load.h"

namespace tavelin::cli {

int printDocumentText(const std::string& path) {
  const DocumentFileResult file = readDocumentFile(path);
  if (file.error != 0) {
    report(path, file.error);
    return kExitFailure;
  }
  return writeStandardOutput(documentText(file.document));
}

int printDroppedContent(const std::string& path) {
  const DocumentFileResult file = readDocumentFile(path);
  if (file.error != 0) {
    report(path, file.error);
    return kExitFailure;
  }
  std::string out;
  // The lines follow the order of kDroppedKindOrder, not the order in which the document holds the
  // content.
  for (DroppedKind kind : kDroppedKindOrder) {
    if (const std::size_t n = file.document.read.dropped[kind]) {
      out += droppedKindName(kind);
      out += '\t';
      out += std::to_string(n);
      out += '\n';
    }
  }
  return writeStandardOutput(out);
}

}  // namespace tavelin::cli
