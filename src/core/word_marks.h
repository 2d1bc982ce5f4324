// The learner's marks on the words of a document: a word's mark is the colour
// of its first character, as the double click reads it. Explicit black is
// unmarked, silver known, blue well known; any other colour, automatic
// included, is other. Counted per paragraph, so an editor can recount only
// the paragraphs a change touched.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rich_text.h"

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
MarkCounts countMarks(const Document& doc);

// The words whose mark is among `marks`, in document order; `unique` keeps
// only the first of words that are spelled alike.
std::vector<std::string> wordsWithMarks(const Document& doc, const std::vector<WordMark>& marks,
                                        bool unique);

// The words as a word list: UTF-8, one per line, every line ended by '\n'.
std::string wordListText(const std::vector<std::string>& words);

}  // namespace tavelin
