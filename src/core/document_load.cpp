/*
 * Sorts bytes into RTF or plain lines, and flattens either form back to text. The rtf flag set
 * while loading decides which half of a LoadedDocument later code reads.
 */
#include "core/document_load.h"

#include "core/file_read.h"
#include "core/plain_text.h"

namespace tavelin {

LoadedDocument loadDocumentBytes(std::string_view bytes) {
  LoadedDocument loaded;
  loaded.read = readRtf(bytes);
  loaded.rtf = loaded.read.status != RtfStatus::NotRtf;
  // For RTF, lines stays empty, so check rtf before using it.
  if (!loaded.rtf) loaded.lines = plainTextLines(bytes);
  return loaded;
}

DocumentFileResult readDocumentFile(const std::string& path) {
  DocumentFileResult result;
  FileReadResult file = readWholeFile(path, kMaxDocumentBytes);
  result.error = file.error;
  if (file.error == 0) result.document = loadDocumentBytes(file.bytes);
  return result;
}

std::string documentText(const LoadedDocument& document) {
  std::string text;
  if (document.rtf) {
    for (const Paragraph& paragraph : document.read.document.paragraphs) {
      for (const Run& run : paragraph.runs) appendShownText(text, run.text, "\n");
      // Every paragraph ends in a newline, the last one too.
      text += '\n';
    }
  } else {
    for (const std::string& line : document.lines) {
      appendShownText(text, line, "\n");
      text += '\n';
    }
  }
  return text;
}

}  // namespace tavelin
