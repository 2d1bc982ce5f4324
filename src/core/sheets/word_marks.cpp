#include "core/sheets/word_marks.h"

#include <algorithm>
#include <array>

#include "core/sheets/distinct_words.h"
#include "core/text/words.h"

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

// Calls onWord(std::string_view text, WordMark mark) for each word of `text`,
// the joined text of runs that end at `runEnds` (in order) with marks
// `markOf(run)`; the words' places go through `spans`.
template <class MarkOfRun, class OnWord>
void forEachWordIn(std::string_view text, const std::vector<std::size_t>& runEnds, MarkOfRun&& markOfRun,
                   OnWord&& onWord, std::vector<TextSpan>& spans) {
  std::size_t run = 0;
  wordsIn(text, spans);
  for (const TextSpan& w : spans) {
    while (run + 1 < runEnds.size() && runEnds[run] <= w.start) ++run;
    onWord(text.substr(w.start, w.end - w.start), markOfRun(run));
  }
}

// Calls onWord(std::string_view text, WordMark mark) for each word of the paragraph.
template <class OnWord>
void forEachWord(const Paragraph& paragraph, OnWord&& onWord) {
  // A word may run across runs of different formats: the paragraph is read as one text.
  const Run* only = paragraph.runs.size() == 1 ? &paragraph.runs.front() : nullptr;
  std::string joined;
  std::vector<std::size_t> runEnds;
  if (!only) {
    for (const Run& r : paragraph.runs) {
      joined += r.text;
      runEnds.push_back(joined.size());
    }
  } else {
    runEnds.push_back(only->text.size());
  }
  const std::string_view text = only ? std::string_view(only->text) : std::string_view(joined);
  std::vector<TextSpan> spans;
  forEachWordIn(text, runEnds, [&](std::size_t run) { return markOf(paragraph.runs[run].format.color); }, onWord,
                spans);
}

// A character of UTF-8 text that no word holds, seen by its byte alone: an
// ASCII byte is always a whole character.
bool breaksWords(unsigned char c) { return c < 0x80 && !isWordCharacter(c) && !isWordJoiner(c); }

// What a long paragraph's counter keeps before it counts what it can.
constexpr std::size_t kCountedAtBytes = std::size_t(1) << 16;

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

ParagraphMarkCounts::ParagraphMarkCounts(const MarkCounts& c) {
  for (std::size_t i = 0; i < byMark.size(); ++i) byMark[i] = std::uint32_t(c.byMark[i]);
}

MarkCounts ParagraphMarkCounts::counts() const {
  MarkCounts c;
  for (std::size_t i = 0; i < byMark.size(); ++i) c.byMark[i] = byMark[i];
  return c;
}

void MarkCounter::add(std::string_view text, const TextColor& color) {
  if (text.empty()) return;
  const WordMark mark = markOf(color);
  const std::size_t start = text_.size();
  text_ += text;
  if (!runEnds_.empty() && runEnds_.back().second == mark) runEnds_.back().first = text_.size();
  else runEnds_.emplace_back(text_.size(), mark);
  for (std::size_t i = text_.size(); i > start; --i) {
    if (breaksWords(static_cast<unsigned char>(text_[i - 1]))) {
      lastBreak_ = i;
      break;
    }
  }
  if (text_.size() >= kCountedAtBytes && lastBreak_ > 0) countBefore(lastBreak_);
}

void MarkCounter::countBefore(std::size_t end) {
  std::vector<std::size_t>& ends = ends_;
  ends.clear();
  for (const auto& [runEnd, mark] : runEnds_) {
    ends.push_back(std::min(runEnd, end));
    if (runEnd >= end) break;
  }
  forEachWordIn(std::string_view(text_).substr(0, end), ends,
                [this](std::size_t run) { return runEnds_[run].second; },
                [this](std::string_view, WordMark mark) { ++counts_.byMark[std::size_t(mark)]; }, spans_);
  // The runs that end before the cut are done with; the rest move to the front.
  std::size_t done = 0;
  while (done < runEnds_.size() && runEnds_[done].first <= end) ++done;
  runEnds_.erase(runEnds_.begin(), runEnds_.begin() + std::ptrdiff_t(done));
  for (auto& r : runEnds_) r.first -= end;
  text_.erase(0, end);
  lastBreak_ = lastBreak_ > end ? lastBreak_ - end : 0;
}

MarkCounts MarkCounter::finish() {
  countBefore(text_.size());
  const MarkCounts counts = counts_;
  counts_ = {};
  return counts;
}

MarkCounts countMarks(const Document& doc) {
  MarkCounts counts;
  for (const Paragraph& p : doc.paragraphs) counts += countMarks(p);
  return counts;
}

void forEachWordWithMarks(const Document& doc, const std::vector<WordMark>& marks, bool unique,
                          const std::function<void(std::string_view)>& onWord) {
  // With `unique` the words wait a few places in a ring, their places in the
  // set asked for as they come in: a large set then waits on memory once for
  // several words, not once for each.
  constexpr std::size_t kAhead = 8;
  struct Waiting {
    std::string text;
    std::uint32_t hash = 0;
  };
  std::array<Waiting, kAhead> ring;
  std::size_t first = 0, waiting = 0;
  DistinctWords seen;
  const auto addFirst = [&] {
    Waiting& w = ring[first];
    if (seen.add(w.text, w.hash)) onWord(w.text);
    first = (first + 1) % kAhead;
    --waiting;
  };
  for (const Paragraph& p : doc.paragraphs) {
    forEachWord(p, [&](std::string_view text, WordMark mark) {
      if (std::find(marks.begin(), marks.end(), mark) == marks.end()) return;
      if (!unique) return onWord(text);
      if (waiting == kAhead) addFirst();
      Waiting& w = ring[(first + waiting++) % kAhead];
      w.text.assign(text);
      w.hash = DistinctWords::hashOf(text);
      seen.prefetch(w.hash);
    });
  }
  while (waiting > 0) addFirst();
}

std::vector<std::string> wordsWithMarks(const Document& doc, const std::vector<WordMark>& marks,
                                        bool unique) {
  std::vector<std::string> out;
  forEachWordWithMarks(doc, marks, unique, [&](std::string_view word) { out.emplace_back(word); });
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
