// What the editor's window takes in. Its document costs about a hundred bytes a
// paragraph whatever the paragraph holds, and laying out one paragraph costs
// tens of bytes a character all at once: a file of nearly empty paragraphs, or
// one enormous paragraph, would take many times its own size in memory and keep
// the window busy for a long time. And every key typed into a paragraph lays all
// of it out again: the longest paragraph is one that still follows a key within
// a tenth of a second with room to spare, also on a busy machine where the
// window gets only part of a processor. Such a file is refused as soon as the
// load sees it, before it has taken that memory. The command line has no such
// limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/model/rich_text.h"

namespace tavelin {

struct EditorLimits {
  std::size_t paragraphs = std::numeric_limits<std::size_t>::max();
  // In UTF-16 units, as the editor holds text.
  std::size_t paragraphLength = std::numeric_limits<std::size_t>::max();

  static EditorLimits none() { return {}; }
  // The limits for a file of `inputBytes`: paragraphs by the file's size (a
  // paragraph needs some bytes of any real file), with a floor that no
  // ordinary document reaches; one paragraph's length is fixed.
  static EditorLimits forInput(std::size_t inputBytes);
};

inline constexpr std::size_t kMinEditorParagraphs = std::size_t(1) << 20;
inline constexpr std::size_t kInputBytesPerEditorParagraph = 10;
inline constexpr std::size_t kMaxEditorParagraphLength = std::size_t(1) << 16;

// Thrown by a load that goes past a limit: what was too much and its limit.
struct EditorLimitReached {
  enum What { Paragraphs, ParagraphLength } what;
  std::size_t limit;
};

// Counts a load's paragraphs and the length of the one being read, and throws
// EditorLimitReached as soon as either goes past its limit.
class EditorLimitCounter {
 public:
  explicit EditorLimitCounter(EditorLimits limits) : limits_(limits) {}
  // Text of the paragraph being read, UTF-8.
  void text(std::string_view utf8) {
    length_ += utf16Length(utf8);
    if (length_ > limits_.paragraphLength) throw EditorLimitReached{EditorLimitReached::ParagraphLength, limits_.paragraphLength};
  }
  void endParagraph() {
    length_ = 0;
    if (++paragraphs_ > limits_.paragraphs) throw EditorLimitReached{EditorLimitReached::Paragraphs, limits_.paragraphs};
  }
  static std::size_t utf16Length(std::string_view utf8);

 private:
  EditorLimits limits_;
  std::size_t paragraphs_ = 0;
  std::size_t length_ = 0;
};

// A sink that only counts, for a read that checks a file against the limits
// before anything is filled.
class EditorLimitSink : public DocumentSink {
 public:
  explicit EditorLimitSink(EditorLimits limits) : count_(limits) {}
  void run(std::string&& text, const CharFormat&) override { count_.text(text); }
  void endParagraph(Alignment) override { count_.endParagraph(); }

 private:
  EditorLimitCounter count_;
};

// The \par control words in RTF bytes, found without reading them: a quick
// sign of a file of many paragraphs (other words end paragraphs too).
std::size_t rtfParWords(std::string_view rtf);

}  // namespace tavelin
