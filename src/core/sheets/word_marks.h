// The learner's marks on the words of a document: a word's mark is the colour
// of its first character, as the double click reads it. Explicit black is
// unmarked, silver known, blue well known; any other colour, automatic
// included, is other. Counted per paragraph, so an editor can recount only
// the paragraphs a change touched.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/rich_text.h"
#include "core/text/words.h"

namespace tavelin {

enum class WordMark { Unmarked, Known, WellKnown, Other };
constexpr int kWordMarkCount = 4;

WordMark markOf(const TextColor& color);
// "unmarked", "known", "well-known", "other".
const char* markName(WordMark mark);

struct MarkCounts {
  std::array<std::int64_t, kWordMarkCount> byMark{};

  std::int64_t operator[](WordMark m) const { return byMark[std::size_t(m)]; }
  std::int64_t words() const { return byMark[0] + byMark[1] + byMark[2] + byMark[3]; }
  MarkCounts& operator+=(const MarkCounts& o);
  MarkCounts& operator-=(const MarkCounts& o);
  bool operator==(const MarkCounts&) const = default;
};

struct MarkedWord {
  std::string text;  // UTF-8
  WordMark mark;
  bool operator==(const MarkedWord&) const = default;
};

// The paragraph's words in order, with their marks.
std::vector<MarkedWord> paragraphWords(const Paragraph& paragraph);
MarkCounts countMarks(const Paragraph& paragraph);

// One paragraph's counts in half the size of MarkCounts: a document of
// millions of paragraphs keeps one of these for each.
struct ParagraphMarkCounts {
  std::array<std::uint32_t, kWordMarkCount> byMark{};
  ParagraphMarkCounts() = default;
  explicit ParagraphMarkCounts(const MarkCounts& c);
  MarkCounts counts() const;
  bool operator==(const ParagraphMarkCounts&) const = default;
};

// Counts a paragraph's marks as its runs come in, the same as countMarks of the
// whole paragraph. Of a long paragraph it keeps only the text that a word may
// still go on in.
class MarkCounter {
 public:
  void add(std::string_view text, const TextColor& color);
  // The paragraph's counts; the counter starts on the next paragraph.
  MarkCounts finish();

 private:
  // Counts the words before `end`, where no word goes on, and forgets that text.
  void countBefore(std::size_t end);

  std::string text_;
  std::vector<std::pair<std::size_t, WordMark>> runEnds_;  // where each run ends in text_, with its mark
  std::vector<std::size_t> ends_;  // the run ends of what is being counted
  std::vector<TextSpan> spans_;    // the words of what is being counted
  std::size_t lastBreak_ = 0;  // just after the last character of text_ that no word can hold, or 0
  MarkCounts counts_;
};
MarkCounts countMarks(const Document& doc);

// Calls onWord with each word whose mark is among `marks`, in document order;
// `unique` keeps only the first of words that are spelled alike. The text is
// valid during the call.
void forEachWordWithMarks(const Document& doc, const std::vector<WordMark>& marks, bool unique,
                          const std::function<void(std::string_view)>& onWord);

// Those words, as a list.
std::vector<std::string> wordsWithMarks(const Document& doc, const std::vector<WordMark>& marks,
                                        bool unique);

// The words as a word list: UTF-8, one per line, every line ended by '\n'.
std::string wordListText(const std::vector<std::string>& words);

}  // namespace tavelin
