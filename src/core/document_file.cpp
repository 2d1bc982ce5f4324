/*
 * Turns a path into a document in two tries: the RTF reader sees the bytes first, and only its
 * NotRtf answer sends them on to be split into plain lines.
 */
#include "core/document_file.h"

#include "core/file_read.h"
#include "core/plain_text.h"
#include "core/rtf_reader.h"

namespace tavelin {

DocumentFileResult readDocumentFile(const std::string& path) {
  DocumentFileResult result;
  FileReadResult file = readWholeFile(path, kMaxDocumentFileBytes);
  if (file.error != 0) {
    result.error = file.error;
    return result;
  }
  RtfReadResult rtf = readRtf(file.bytes);
  if (rtf.status != RtfStatus::NotRtf) {
    result.document = std::move(rtf.document);
    return result;
  }
  CharFormat format;
  format.color = TextColor::rgb(0, 0, 0);
  // Drops any paragraph a fresh Document starts with, so the first line becomes the first
  // paragraph.
  result.document.paragraphs.clear();
  for (std::string& line : plainTextLines(file.bytes)) {
    Paragraph& p = result.document.paragraphs.emplace_back();
    if (!line.empty()) p.runs.push_back({std::move(line), format});
  }
  if (result.document.paragraphs.empty()) result.document.paragraphs.emplace_back();
  return result;
}

}  // namespace tavelin
