// Tavelin's RTF reader: bytes in, the rich-text model out. Text, fonts, sizes, bold, italic,
// underline, strike-out, colour and paragraph alignment are kept; tables become paragraphs
// whose cells are separated by tabs; a text box's text stands where the box does, as
// paragraphs of its own; pictures, objects and every destination it does not know are
// skipped whole, and what a save would lose is counted. Damaged input loads as far as it
// can be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/model/rich_text.h"
#include "core/rtf/dropped_content.h"

namespace tavelin {

enum class RtfStatus {
  Ok,        // read as it stands
  Repaired,  // damaged (unbalanced groups, truncated data, too large): what could be read was kept
  NotRtf,    // no RTF header: the caller loads the file as plain text
};

struct RtfReadResult {
  RtfStatus status = RtfStatus::NotRtf;
  Document document;
  std::size_t errorOffset = 0;  // the byte where the first damage was found
  std::string message;          // what was wrong, for the status line; empty when Ok
  DroppedContent dropped;       // what the file holds that the document does not keep
};

// Inputs are read up to this size; the rest is dropped and the result marked Repaired.
// Larger files are not documents a person edits, and the model needs a multiple of the size.
constexpr std::size_t kMaxRtfInputBytes = std::size_t(256) << 20;

// True when the bytes start with "{\rtf" after an optional UTF-8 byte order mark and white space
// (space, tab, CR, LF): such content is a document, never a word list.
bool opensAsRtf(std::string_view bytes);

// opensAsRtf, with more after "{\rtf": what the reader reads as RTF.
bool looksLikeRtf(std::string_view bytes);

RtfReadResult readRtf(std::string_view bytes);

// Reads into `sink` as the text comes, paragraph by paragraph; the result's
// document stays empty. Not RTF: the sink is not called.
RtfReadResult readRtf(std::string_view bytes, DocumentSink& sink);

}  // namespace tavelin
