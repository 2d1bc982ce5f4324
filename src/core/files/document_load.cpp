/*
 * Loads a document from bytes or a path, keeping RTF as a parsed document and other content as
 * lines. RTF text flows through a DocumentSink, so the same loading path can build a model or
 * merely count what was dropped. The rtf flag then tells documentModel and documentText which form
 * to read.
 */
#include "core/files/document_load.h"

#include "core/files/file_read.h"
#include "core/files/io_errors.h"
#include "core/text/plain_text.h"

namespace tavelin {

LoadedDocument loadDocumentBytes(std::string_view bytes, DocumentSink& rtfSink) {
  LoadedDocument loaded;
  loaded.read = readRtf(bytes, rtfSink);
  loaded.rtf = loaded.read.status != RtfStatus::NotRtf;
  if (!loaded.rtf) loaded.lines = plainTextLines(bytes);
  return loaded;
}

LoadedDocument loadDocumentBytes(std::string_view bytes) {
  DocumentBuilder builder;
  LoadedDocument loaded = loadDocumentBytes(bytes, builder);
  // The runs went to the builder, so the document must be taken from it; for NotRtf the builder's
  // content is discarded.
  if (loaded.rtf) loaded.read.document = builder.take();
  return loaded;
}

bool isBinaryContent(std::string_view bytes) {
  constexpr std::size_t kLookedAt = 8192;
  const auto starts = [&](const char* mark) { return bytes.substr(0, 2) == std::string_view(mark, 2); };
  // These tests must precede the zero search: UTF-16 stores "A" as 41 00 or 00 41, so its text
  // would otherwise count as binary. Input shorter than two bytes matches neither mark.
  if (starts("\xFF\xFE") || starts("\xFE\xFF") || looksLikeRtf(bytes)) return false;
  // A zero byte at offset 8191 is found, one at 8192 is not.
  return bytes.substr(0, kLookedAt).find('\0') != std::string_view::npos;
}

DocumentFileResult readDocumentFile(const std::string& path) {
  DocumentFileResult result;
  FileReadResult file = readWholeFile(path, kMaxDocumentBytes);
  result.error = file.error;
  // Testing result.error at each step keeps a read error from being overwritten and binary content
  // from being parsed.
  if (result.error == 0 && isBinaryContent(file.bytes)) result.error = kNotTextDocument;
  if (result.error == 0) result.document = loadDocumentBytes(file.bytes);
  return result;
}

DroppedContent droppedContentOf(std::string_view bytes) {
  // Only the counts are wanted: the text goes nowhere.
  struct Nowhere : DocumentSink {
    void run(std::string&&, const CharFormat&) override {}
    void endParagraph(Alignment) override {}
  } nowhere;
  return loadDocumentBytes(bytes, nowhere).read.dropped;
}

// Takes its argument by value so the text can be moved out; pass an rvalue to avoid a copy.
Document documentModel(LoadedDocument loaded) {
  if (loaded.rtf) return std::move(loaded.read.document);
  Document document;
  document.paragraphs.clear();
  CharFormat format;
  format.color = TextColor::rgb(0, 0, 0);
  for (std::string& line : loaded.lines) {
    Paragraph& p = document.paragraphs.emplace_back();
    if (!line.empty()) p.runs.push_back({std::move(line), format});
  }
  if (document.paragraphs.empty()) document.paragraphs.emplace_back();
  return document;
}

std::string documentText(const LoadedDocument& document) {
  std::string text;
  if (document.rtf) {
    for (const Paragraph& paragraph : document.read.document.paragraphs) {
      for (const Run& run : paragraph.runs) appendShownText(text, run.text, "\n");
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
