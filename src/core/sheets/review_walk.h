// Reviewing words with their meaning hidden: which words a review walks, the
// walk from word to word in document order, and what the learner's grades
// come to. Words are the words the mark counts count; a word's mark is the
// colour of its first character.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/rich_text.h"
#include "core/sheets/word_marks.h"

namespace tavelin {

// Which words a review walks.
enum class ReviewScope { NotWellKnown, UnmarkedOnly, AllWords };
inline constexpr ReviewScope kDefaultReviewScope = ReviewScope::NotWellKnown;

bool inReview(ReviewScope scope, WordMark mark);
// The names the settings keep: "not-well-known", "unmarked", "all".
const char* reviewScopeName(ReviewScope scope);
std::optional<ReviewScope> reviewScopeNamed(std::string_view name);

// A word of the document: its paragraph and its place among that paragraph's words.
struct ReviewPlace {
  std::size_t paragraph = 0;
  std::size_t word = 0;
  bool operator==(const ReviewPlace&) const = default;
  auto operator<=>(const ReviewPlace&) const = default;
};

// The document as the walk reads it: how many paragraphs, and one paragraph's
// words with their marks. Read a paragraph at a time, so a long document is
// never copied whole.
struct ReviewSource {
  std::size_t paragraphs = 0;
  std::function<std::vector<MarkedWord>(std::size_t paragraph)> wordsOf;
};

// The first word in scope at `from` or after it; nothing past the last one.
std::optional<ReviewPlace> firstReviewWordFrom(const ReviewSource& source, ReviewPlace from, ReviewScope scope);
// The next word in scope after `place`, or the one before it.
std::optional<ReviewPlace> nextReviewWord(const ReviewSource& source, ReviewPlace place, ReviewScope scope);
std::optional<ReviewPlace> previousReviewWord(const ReviewSource& source, ReviewPlace place, ReviewScope scope);

// The colour a grade gives a word: unmarked is explicit black, known silver, well known blue.
ColorRef gradeColor(WordMark grade);

// The grades of one review; a word graded again counts by its last grade.
class ReviewTally {
 public:
  void grade(ReviewPlace place, WordMark grade) { grades_[place] = grade; }
  std::size_t reviewed() const { return grades_.size(); }
  std::size_t count(WordMark grade) const;

 private:
  std::map<ReviewPlace, WordMark> grades_;
};

}  // namespace tavelin
