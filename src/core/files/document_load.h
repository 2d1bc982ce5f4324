// Documents as the editor opens them: RTF by content, else plain text. The editor, the
// command line and anything else that reads a document go through here, so they agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/rtf/rtf_reader.h"

namespace tavelin {

// Documents are read up to this size: the editor needs several times the file's size.
constexpr std::size_t kMaxDocumentBytes = std::size_t(256) << 20;

struct LoadedDocument {
  bool rtf = false;
  // RTF: what the reader read; a damaged file as far as it could be read.
  RtfReadResult read;
  // Plain text: its lines as UTF-8, one paragraph each (plainTextLines).
  std::vector<std::string> lines;
};

// The content as the editor loads it. This is not the word-list test: a word list loads
// as the plain text it holds.
LoadedDocument loadDocumentBytes(std::string_view bytes);
// The same with RTF read into `rtfSink` as it goes; the read's document stays empty.
LoadedDocument loadDocumentBytes(std::string_view bytes, DocumentSink& rtfSink);

struct DocumentFileResult {
  int error = 0;  // as readWholeFile gives it
  LoadedDocument document;
};

// True for bytes that are no text: a NUL in the first 8 KiB, and neither RTF nor UTF-16
// by its byte-order mark (both of which may hold NULs).
bool isBinaryContent(std::string_view bytes);

// Reads a regular file of at most kMaxDocumentBytes and loads it; binary content
// (isBinaryContent) is not loaded and gives kNotTextDocument.
DocumentFileResult readDocumentFile(const std::string& path);

// What the document in `bytes` holds that the editor does not keep (pictures, tables ...), read
// without building the document: what a save over that file would remove.
DroppedContent droppedContentOf(std::string_view bytes);

// The document's model: plain text becomes one paragraph per line in explicit black, as the
// editor loads it in its default attributes, so its words count as unmarked.
Document documentModel(LoadedDocument loaded);

// The document's text in UTF-8 as the editor shows it: every paragraph one line, ended by
// '\n'; a line break inside a paragraph ends a line too, tabs stay, and a character that
// the editor shows as U+FFFD (appendShownText) is U+FFFD here too.
std::string documentText(const LoadedDocument& document);

}  // namespace tavelin
