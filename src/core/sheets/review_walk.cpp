/*
 * Walks a document's words forwards or backwards to the nearest one whose mark the scope lets in,
 * asking the source for one paragraph's words at a time. Both directions decide by inReview and
 * keep no state between calls. The rest turns scopes into names and back, and gives grades their
 * colours and counts.
 */
#include "core/sheets/review_walk.h"

namespace tavelin {

bool inReview(ReviewScope scope, WordMark mark) {
  switch (scope) {
    case ReviewScope::NotWellKnown: return mark == WordMark::Unmarked || mark == WordMark::Known;
    case ReviewScope::UnmarkedOnly: return mark == WordMark::Unmarked;
    case ReviewScope::AllWords: return true;
  }
  return false;
}

const char* reviewScopeName(ReviewScope scope) {
  switch (scope) {
    case ReviewScope::NotWellKnown: return "not-well-known";
    case ReviewScope::UnmarkedOnly: return "unmarked";
    case ReviewScope::AllWords: return "all";
  }
  return "not-well-known";
}

// Compares with reviewScopeName's own output, so both directions share one spelling; an unknown
// name gives nothing.
std::optional<ReviewScope> reviewScopeNamed(std::string_view name) {
  for (ReviewScope s : {ReviewScope::NotWellKnown, ReviewScope::UnmarkedOnly, ReviewScope::AllWords})
    if (name == reviewScopeName(s)) return s;
  return std::nullopt;
}

std::optional<ReviewPlace> firstReviewWordFrom(const ReviewSource& source, ReviewPlace from, ReviewScope scope) {
  for (std::size_t p = from.paragraph; p < source.paragraphs; ++p) {
    const std::vector<MarkedWord> words = source.wordsOf(p);
    for (std::size_t w = p == from.paragraph ? from.word : 0; w < words.size(); ++w)
      if (inReview(scope, words[w].mark)) return ReviewPlace{p, w};
  }
  return std::nullopt;
}

std::optional<ReviewPlace> nextReviewWord(const ReviewSource& source, ReviewPlace place, ReviewScope scope) {
  // The word after may lie past the paragraph's end: the search then goes on at word 0 of the next
  // paragraph.
  return firstReviewWordFrom(source, {place.paragraph, place.word + 1}, scope);
}

std::optional<ReviewPlace> previousReviewWord(const ReviewSource& source, ReviewPlace place, ReviewScope scope) {
  // A paragraph past the end is cut to the last one. From {2, 3} the walk tries words 2, 1 and 0
  // of paragraph 2, then paragraph 1 from its last word.
  for (std::size_t p = std::min(place.paragraph + 1, source.paragraphs); p-- > 0;) {
    const std::vector<MarkedWord> words = source.wordsOf(p);
    std::size_t w = p == place.paragraph ? std::min(place.word, words.size()) : words.size();
    while (w-- > 0)
      if (inReview(scope, words[w].mark)) return ReviewPlace{p, w};
  }
  return std::nullopt;
}

ColorRef gradeColor(WordMark grade) {
  switch (grade) {
    case WordMark::Known: return clSilver;
    case WordMark::WellKnown: return clBlue;
    default: return clBlack;
  }
}

std::size_t ReviewTally::count(WordMark grade) const {
  std::size_t n = 0;
  for (const auto& [place, g] : grades_) n += g == grade;
  return n;
}

}  // namespace tavelin
