// The walk of a review: which words it stops at, in which order, across
// paragraphs without words, and how the grades add up.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/sheets/review_walk.h"

using namespace tavelin;

namespace {

using M = WordMark;
constexpr M U = M::Unmarked, K = M::Known, W = M::WellKnown, O = M::Other;

// The words all have the same text, since only marks matter to the walk. The lambda holds its own
// copy of the paragraphs because the argument is often a temporary that is gone before the source
// is called.
ReviewSource sourceOf(const std::vector<std::vector<M>>& paragraphs) {
  return {paragraphs.size(), [paragraphs](std::size_t p) {
            std::vector<MarkedWord> words;
            for (M m : paragraphs[p]) words.push_back({"w", m});
            return words;
          }};
}

// Every stop of a walk from the start, forwards, then backwards from the last.
std::vector<ReviewPlace> walk(const ReviewSource& s, ReviewScope scope, bool backwards) {
  std::vector<ReviewPlace> out;
  std::optional<ReviewPlace> at = firstReviewWordFrom(s, {}, scope);
  if (backwards)
    while (at) {
      // Moves on only while there is a next stop, so that the last one stays in at as the start of
      // the way back.
      const std::optional<ReviewPlace> next = nextReviewWord(s, *at, scope);
      if (!next) break;
      at = next;
    }
  while (at) {
    out.push_back(*at);
    at = backwards ? previousReviewWord(s, *at, scope) : nextReviewWord(s, *at, scope);
  }
  return out;
}

TEST(ReviewWalk, StopsAtTheWordsOfItsScopeInDocumentOrderBothWays) {
  // Paragraph 1 has no words (a blank line); paragraph 3 only a well-known and an other word.
  const ReviewSource s = sourceOf({{U, W, K}, {}, {K, O, U}, {W, O}, {U}});
  struct Row {
    ReviewScope scope;
    std::vector<ReviewPlace> stops;
  };
  // A place counts every word of its paragraph, not just the stops: in {K, O, U} the last word is
  // {2, 2} though O is passed over. Words marked Other are stops for AllWords alone.
  const Row rows[] = {
      {ReviewScope::NotWellKnown, {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {4, 0}}},
      {ReviewScope::UnmarkedOnly, {{0, 0}, {2, 2}, {4, 0}}},
      {ReviewScope::AllWords, {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {4, 0}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(reviewScopeName(r.scope));
    EXPECT_EQ(walk(s, r.scope, false), r.stops);
    EXPECT_EQ(walk(s, r.scope, true), std::vector<ReviewPlace>(r.stops.rbegin(), r.stops.rend()));
  }
}

TEST(ReviewWalk, StartsAtTheGivenWordOrTheNextInScopeAndFindsNoneInADocumentWithout) {
  const ReviewSource s = sourceOf({{U, W}, {W, K}});
  // The start itself counts if it is in scope, as the next line shows. Here {0, 1} and {1, 0} are
  // well-known, so the walk goes on to {1, 1}.
  EXPECT_EQ(firstReviewWordFrom(s, {0, 1}, ReviewScope::NotWellKnown), (ReviewPlace{1, 1}));
  EXPECT_EQ(firstReviewWordFrom(s, {0, 1}, ReviewScope::AllWords), (ReviewPlace{0, 1}));
  // One past the last word of the last paragraph is a permitted start and finds nothing.
  EXPECT_EQ(firstReviewWordFrom(s, {1, 2}, ReviewScope::AllWords), std::nullopt);
  EXPECT_EQ(firstReviewWordFrom(s, {0, 1}, ReviewScope::UnmarkedOnly), std::nullopt);
  EXPECT_EQ(firstReviewWordFrom(sourceOf({{}, {}}), {}, ReviewScope::AllWords), std::nullopt);
  EXPECT_EQ(firstReviewWordFrom(sourceOf({}), {}, ReviewScope::AllWords), std::nullopt);
}

TEST(ReviewWalk, ScopesKeepTheirNamesAndGradesTheirColours) {
  for (ReviewScope s : {ReviewScope::NotWellKnown, ReviewScope::UnmarkedOnly, ReviewScope::AllWords})
    EXPECT_EQ(reviewScopeNamed(reviewScopeName(s)), s);
  EXPECT_EQ(reviewScopeNamed("well-known"), std::nullopt);
  EXPECT_EQ(gradeColor(U), clBlack);
  EXPECT_EQ(gradeColor(K), clSilver);
  EXPECT_EQ(gradeColor(W), clBlue);
}

TEST(ReviewTally, AWordGradedAgainCountsByItsLastGrade) {
  ReviewTally t;
  t.grade({0, 0}, K);
  t.grade({0, 1}, W);
  t.grade({2, 0}, U);
  // Grading the first place again moves it from known to unmarked: three places stay reviewed, now
  // two unmarked, none known and one well-known.
  t.grade({0, 0}, U);
  EXPECT_EQ(t.reviewed(), 3u);
  EXPECT_EQ(t.count(U), 2u);
  EXPECT_EQ(t.count(K), 0u);
  EXPECT_EQ(t.count(W), 1u);
}

}  // namespace
