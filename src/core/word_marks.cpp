/*
 * Finds the words of a paragraph, gives each the mark of the run its first byte lies in, and
 * counts, lists or exports them. forEachWord does the shared work and hands each word to a
 * callback; paragraphWords, countMarks and wordsWithMarks differ in what their callbacks keep.
 * Document totals are sums of paragraph counts, so subtracting a paragraph's old counts and adding
 * its new ones keeps a total right.
 */
#include "core/word_marks.h"

#include <algorithm>
#include <unordered_set>

#include "core/words.h"

namespace tavelin {

WordMark markOf(const TextColor& color) {
  switch (color.ref()) {
    case clBlack: return WordMark::Unmarked;
    case clSilver: return WordMark::Known;
    case clBlue: return WordMark::WellKnown;
    default: return WordMark::Other;
  }
}

const char* markName(WordMark mark) {
  switch (mark) {
    case WordMark::Unmarked: return "unmarked";
    case WordMark::Known: return "known";
    case WordMark::WellKnown: return "well-known";
    case WordMark::Other: break;
  }
  return "other";
}

MarkCounts& MarkCounts::operator+=(const MarkCounts& o) {
  for (std::size_t i = 0; i < byMark.size(); ++i) byMark[i] += o.byMark[i];
  return *this;
}

MarkCounts& MarkCounts::operator-=(const MarkCounts& o) {
  for (std::size_t i = 0; i < byMark.size(); ++i) byMark[i] -= o.byMark[i];
  return *this;
}

namespace {

// Calls onWord(std::string_view text, WordMark mark) for each word of the paragraph.
template <class OnWord>
void forEachWord(const Paragraph& paragraph, OnWord&& onWord) {
  // A word may run across runs of different formats: the paragraph is read as one text.
  const Run* only = paragraph.runs.size() == 1 ? &paragraph.runs.front() : nullptr;
  // runEnds[i] is the offset in joined just past run i, which leads from a word's start back to
  // its run. A single run needs neither.
  std::string joined;
  std::vector<std::size_t> runEnds;
  if (!only) {
    for (const Run& r : paragraph.runs) {
      joined += r.text;
      runEnds.push_back(joined.size());
    }
  }
  const std::string_view text = only ? std::string_view(only->text) : std::string_view(joined);
  // Words come in order, so this index only moves forward. Runs "ab" and "cd ef" give the ends 2
  // and 7: "abcd" starts at 0, in run 0, and "ef" at 5, in run 1. An empty run is stepped over, as
  // its end is not past the word's start.
  std::size_t run = 0;
  for (const TextSpan& w : wordsIn(text)) {
    WordMark mark = WordMark::Other;
    if (only) {
      mark = markOf(only->format.color);
    } else {
      while (run < runEnds.size() && runEnds[run] <= w.start) ++run;
      mark = markOf(paragraph.runs[run].format.color);
    }
    // The view points into the run or into joined, which goes when this function returns, so a
    // callback that keeps the word must copy it.
    onWord(text.substr(w.start, w.end - w.start), mark);
  }
}

}  // namespace

std::vector<MarkedWord> paragraphWords(const Paragraph& paragraph) {
  std::vector<MarkedWord> out;
  forEachWord(paragraph, [&](std::string_view text, WordMark mark) { out.push_back({std::string(text), mark}); });
  return out;
}

MarkCounts countMarks(const Paragraph& paragraph) {
  MarkCounts counts;
  forEachWord(paragraph, [&](std::string_view, WordMark mark) { ++counts.byMark[std::size_t(mark)]; });
  return counts;
}

MarkCounts countMarks(const Document& doc) {
  MarkCounts counts;
  for (const Paragraph& p : doc.paragraphs) counts += countMarks(p);
  return counts;
}

std::vector<std::string> wordsWithMarks(const Document& doc, const std::vector<WordMark>& marks,
                                        bool unique) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const Paragraph& p : doc.paragraphs) {
    forEachWord(p, [&](std::string_view text, WordMark mark) {
      if (std::find(marks.begin(), marks.end(), mark) == marks.end()) return;
      std::string word(text);
      // Only words that passed the mark test enter seen, so an earlier "cat" with another mark
      // does not hide this one. Spelling is compared byte by byte: "The" and "the" both stay.
      if (unique && !seen.insert(word).second) return;
      out.push_back(std::move(word));
    });
  }
  return out;
}

std::string wordListText(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    out += w;
    out += '\n';
  }
  return out;
}

}  // namespace tavelin
