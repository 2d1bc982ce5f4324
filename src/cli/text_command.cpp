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

}  // namespace tavelin::cli
