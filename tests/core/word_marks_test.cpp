// The word rule and the marks of a document's words.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/model/rich_text.h"
#include "core/sheets/distinct_words.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_marks.h"
#include "core/text/words.h"

using namespace tavelin;

namespace {

// Checks how text is cut into words, how the colour of a word's first character becomes its mark,
// and how repeated words are left out. Most tests run a table of inputs and expected results;
// small helpers build paragraphs from pairs of text and colour, which then go to the functions
// that count or list words. Where a table would be too small, the result is compared with the
// count of the whole paragraph or with a std::set fed the same words. Spans are half-open and
// count bytes in UTF-8 text, code units in UTF-16 text.
std::vector<std::string> wordTexts(std::string_view utf8) {
  std::vector<std::string> out;
  for (const TextSpan& w : wordsIn(utf8)) out.emplace_back(utf8.substr(w.start, w.end - w.start));
  return out;
}

TEST(Words, WhatADoubleClickSelectsWithALetterInIt) {
  struct Row {
    const char* text;
    std::vector<std::string> words;
  };
  // A hyphen or apostrophe stays in a word only when it stands singly between word characters, so
  // a--b gives a and b. Runs without a letter, such as 050 or 3-4, are dropped, while 007bond is
  // kept. Some literals are split because a hex escape swallows every hex digit after it: the c of
  // clock would otherwise become part of the escape.
  const Row rows[] = {
      {"   001   abate               aberrant            abscond", {"abate", "aberrant", "abscond"}},
      {"don't laissez-faire o\xE2\x80\x99" "clock", {"don't", "laissez-faire", "o\xE2\x80\x99" "clock"}},
      {"'quoted' -dash- end-", {"quoted", "dash", "end"}},
      {"a--b x''y", {"a", "b", "x", "y"}},
      {"x'y'z 9-a b- -c ' _-_ q-", {"x'y'z", "9-a", "b", "c", "q"}},
      {"non\xE2\x80\x90" "stop non\xE2\x80\x91" "break", {"non\xE2\x80\x90" "stop", "non\xE2\x80\x91" "break"}},
      {"050 1990 3-4 007bond snake_case _", {"007bond", "snake_case"}},
      {"caf\x65\xCC\x81 na\xC3\xAFve \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", {"cafe\xCC\x81", "na\xC3\xAFve", "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"}},
      {"\xE6\xBC\xA2\xE5\xAD\x97, \xF0\xA0\x80\x80!", {"\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\xA0\x80\x80"}},
      {"tab\there\nline", {"tab", "here", "line"}},
      {"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(wordTexts(r.text), r.words) << r.text;
}

TEST(Words, TheDoubleClickRunAroundAPosition) {
  const std::u16string text = u"   001   don't  x-ray \U00020000z";
  struct Row {
    std::size_t index;
    std::optional<TextSpan> run;
  };
  // A position at a run's end still selects it: 6 gives {3, 6} and 25, the end of the text, gives
  // {22, 25}. Index 15 has a blank on both sides and gives nothing.
  const Row rows[] = {
      {0, std::nullopt},         {2, std::nullopt},    {3, TextSpan{3, 6}},  {6, TextSpan{3, 6}},
      {9, TextSpan{9, 14}},      {12, TextSpan{9, 14}},  // on the apostrophe
      {14, TextSpan{9, 14}},     {15, std::nullopt},   {17, TextSpan{16, 21}}, {18, TextSpan{16, 21}},
      {22, TextSpan{22, 25}},    {23, TextSpan{22, 25}},  // inside the surrogate pair
      {25, TextSpan{22, 25}},
  };
  for (const Row& r : rows) EXPECT_EQ(selectableRunAt(text, r.index), r.run) << r.index;
  // The run 001 at {3, 6} can be selected above but is missing here, because a word needs a
  // letter.
  EXPECT_EQ(wordsIn(text), (std::vector<TextSpan>{{9, 14}, {16, 21}, {22, 25}}));
}

CharFormat colored(TextColor c) {
  CharFormat f;
  f.color = c;
  return f;
}
const TextColor kBlack = TextColor::rgb(0, 0, 0);
const TextColor kSilver = TextColor::rgb(192, 192, 192);
const TextColor kBlue = TextColor::rgb(0, 0, 255);

// Makes one run per pair and never joins neighbours of the same colour, so a test decides exactly
// where a word is split. An empty list gives a paragraph without runs.
Paragraph paragraph(std::vector<std::pair<std::string, TextColor>> runs) {
  Paragraph p;
  for (auto& [text, color] : runs) p.runs.push_back({text, colored(color)});
  return p;
}

TEST(WordMarks, TheColourOfTheFirstCharacterIsTheMark) {
  struct Row {
    TextColor color;
    WordMark mark;
  };
  // The match is exact: one step away from blue or silver is already Other, and so is the
  // automatic colour, which does not count as black.
  const Row rows[] = {
      {kBlack, WordMark::Unmarked},         {kSilver, WordMark::Known},
      {kBlue, WordMark::WellKnown},         {TextColor::autoColor(), WordMark::Other},
      {TextColor::rgb(255, 0, 0), WordMark::Other}, {TextColor::rgb(0, 0, 254), WordMark::Other},
      {TextColor::rgb(192, 192, 193), WordMark::Other},
  };
  for (const Row& r : rows) EXPECT_EQ(markOf(r.color), r.mark) << r.color.ref();

  // A word split over runs takes its first run's colour; blanks carry none.
  const Paragraph p = paragraph({{"   001   ab", kSilver}, {"ate  ", kBlack}, {"x", kBlue}, {"-ray", kSilver},
                                 {" zeal", TextColor::autoColor()}});
  // The silver ab and the black ate join to abate, marked Known by its first run; x-ray is
  // WellKnown although its -ray is silver. The silver 001 has no letter and adds nothing.
  EXPECT_EQ(paragraphWords(p), (std::vector<MarkedWord>{{"abate", WordMark::Known},
                                                        {"x-ray", WordMark::WellKnown},
                                                        {"zeal", WordMark::Other}}));
  const MarkCounts c = countMarks(p);
  EXPECT_EQ(c[WordMark::Unmarked], 0);
  EXPECT_EQ(c[WordMark::Known], 1);
  EXPECT_EQ(c[WordMark::WellKnown], 1);
  EXPECT_EQ(c[WordMark::Other], 1);
  EXPECT_EQ(c.words(), 3);
}

// Runs of `pattern` repeated until the paragraph holds `bytes`, colours in turn.
Paragraph repeated(const std::vector<std::string>& pattern, std::size_t bytes) {
  // Text and colour advance on the same index but wrap at their own lengths, so with a pattern of
  // seven texts the same text comes back in another colour.
  const TextColor colors[] = {kBlack, kSilver, kBlue, TextColor::autoColor()};
  Paragraph p;
  std::size_t size = 0;
  // Stops after the run that reaches the size, so the paragraph may be longer than asked by part
  // of a run. The pattern needs at least one text that is not empty, or the size would never grow.
  for (std::size_t i = 0; size < bytes; ++i) {
    const std::string& text = pattern[i % pattern.size()];
    p.runs.push_back(tavelin::Run{text, CharFormat{}});
    p.runs.back().format.color = colors[i % std::size(colors)];
    size += text.size();
  }
  return p;
}

TEST(WordMarks, ACounterFedRunByRunCountsAsTheWholeParagraph) {
  // Long paragraphs are counted in pieces, cut where no word goes on.
  const std::size_t kLong = 300000;
  // In the case of the long word, the b and c runs have no blank between them and form one word of
  // 190000 bytes. The zeal after them then runs on into the next b and c runs, so the paragraph
  // holds two words in five runs.
  const struct {
    const char* name;
    Paragraph paragraph;
  } cases[] = {
      {"no run", paragraph({})},
      {"words across runs", paragraph({{"   001   ab", kSilver}, {"ate  ", kBlack}, {"x", kBlue}, {"-ray", kSilver}})},
      {"long: words across runs of changing colours", repeated({"ab", "ate ", "x", "-ray  ", "don", "'t", "\t"}, kLong)},
      {"long: one colour for long stretches", repeated({std::string(70000, 'a') + " zeal ", "abate "}, kLong)},
      {"long: a word longer than a piece", repeated({std::string(100000, 'b'), std::string(90000, 'c'), " zeal"}, kLong)},
      {"long: breaks that are not ASCII", repeated({"\xC3\xA7" "a\xC2\xA0", "\xE6\x97\xA5\xE6\x9C\xAC\xE2\x80\x94", "-", "\xE2\x80\x99s"}, kLong)},
      {"long: blanks only, then a word", repeated({std::string(80000, ' '), "zeal"}, kLong)},
  };
  MarkCounter counter;  // one for all: each paragraph starts afresh
  for (const auto& c : cases) {
    for (const tavelin::Run& r : c.paragraph.runs) counter.add(r.text, r.format.color);
    // Comparing the counts by mark, not just their total, also catches a word counted under the
    // wrong colour. The call to finish closes the paragraph before the next case feeds the same
    // counter.
    EXPECT_EQ(counter.finish().byMark, countMarks(c.paragraph).byMark) << c.name;
  }
}

TEST(WordMarks, WordsOfSomeMarksInDocumentOrderWithOrWithoutRepeats) {
  Document doc;
  doc.paragraphs = {paragraph({{"   001   abate  ", kBlack}, {"zeal", kSilver}, {"  abate", kBlack}}),
                    paragraph({}),
                    paragraph({{"         zeal ", kSilver}, {"acumen", kBlue}, {" Abate", kBlack}})};
  struct Row {
    std::vector<WordMark> marks;
    bool unique;
    std::vector<std::string> words;
  };
  // The order of the marks asked for has no influence: WellKnown before Known still lists zeal
  // before acumen, as the document does. Leaving out repeats compares exact spelling, so abate and
  // Abate both stay.
  const Row rows[] = {
      {{WordMark::Unmarked}, false, {"abate", "abate", "Abate"}},
      {{WordMark::Unmarked}, true, {"abate", "Abate"}},
      {{WordMark::Known, WordMark::WellKnown}, false, {"zeal", "zeal", "acumen"}},
      {{WordMark::WellKnown, WordMark::Known}, true, {"zeal", "acumen"}},
      {{WordMark::Other}, false, {}},
  };
  for (const Row& r : rows) EXPECT_EQ(wordsWithMarks(doc, r.marks, r.unique), r.words);
  EXPECT_EQ(countMarks(doc).words(), 6);
  // Each word ends with a line break, the last one too.
  EXPECT_EQ(wordListText({"abate", "zeal"}), "abate\nzeal\n");
  EXPECT_EQ(wordListText({}), "");
}

TEST(DistinctWords, AWordIsNewUntilItsVeryBytesWereAdded) {
  struct Row {
    std::vector<std::string> words;
    std::vector<bool> fresh;
  };
  // The explicit length 3 keeps the zero byte inside the string; built from the bare literal it
  // would end there and equal the plain a.
  const Row rows[] = {
      {{"abate", "zeal", "abate", "zeal", "abate"}, {true, true, false, false, false}},
      {{"Abate", "abate", "ABATE"}, {true, true, true}},
      {{"", "", "a"}, {true, false, true}},
      // The same letters, composed and decomposed, are other bytes.
      {{"caf\xC3\xA9", "cafe\xCC\x81", "caf\xC3\xA9"}, {true, true, false}},
      {{"ab", "abc", "a", "abc", "ab"}, {true, true, true, false, false}},
      {{std::string("a\0b", 3), "a", std::string("a\0b", 3)}, {true, true, false}},
  };
  for (const Row& r : rows) {
    DistinctWords set;
    std::vector<bool> fresh;
    for (const std::string& w : r.words) fresh.push_back(set.add(w));
    EXPECT_EQ(fresh, r.fresh) << r.words.front();
  }
}

// Many words, far past the table's first size and with some that share the
// bits of their hashes the table keeps: each is new exactly once.
TEST(DistinctWords, ManyWordsAsASetOfStringsSeesThem) {
  DistinctWords set;
  std::set<std::string> oracle;
  std::size_t disagreements = 0;
  // 7919 is prime and does not divide 300007, so the first 300007 rounds give different numbers
  // and the remaining 99993 repeat earlier ones.
  for (std::uint64_t i = 0; i < 400000; ++i) {
    std::string word = std::to_string(i * 7919 % 300007);
    word += 'w';
    // Disagreements are counted and checked once after the loop, so a broken set gives one failure
    // instead of thousands.
    if (set.add(word) != oracle.insert(word).second) ++disagreements;
  }
  EXPECT_EQ(disagreements, 0u);
  EXPECT_EQ(set.size(), oracle.size());
}

// Many words, repeated out of order, in runs of every mark: only the first of
// each, and in the order the document has them.
TEST(WordMarks, RepeatsLeftOutKeepEachWordsFirstPlace) {
  Document doc;
  doc.paragraphs.clear();
  std::vector<std::string> firsts;
  std::set<std::string> seen;
  const TextColor colors[] = {kBlack, kSilver, kBlue};
  for (int row = 0; row < 300; ++row) {
    std::vector<std::pair<std::string, TextColor>> runs;
    for (int i = 0; i < 3; ++i) {
      const int n = row * 3 + i;
      // The first 211 values of n give different numbers, then they repeat: n = 0 and n = 211 both
      // give 0w. As 211 leaves 1 when divided by 3, the repeat comes in the next colour, silver
      // after black. The w supplies the letter without which the number would not be a word.
      const std::string word = std::to_string(n * 37 % 211) + "w";
      // The blank ends the word; without it the three runs of a row would join into one, as words
      // go on across runs.
      runs.push_back({word + " ", colors[n % 3]});
      if (seen.insert(word).second) firsts.push_back(word);
    }
    doc.paragraphs.push_back(paragraph(runs));
  }
  EXPECT_EQ(wordsWithMarks(doc, {WordMark::Unmarked, WordMark::Known, WordMark::WellKnown}, true), firsts);
}

TEST(WordMarks, AWordListSheetHoldsExactlyTheListsWordsAndNoLabel) {
  std::string list;
  std::vector<std::string> words;
  for (int i = 0; i < 250; ++i) {
    // Gives a0 to z25, then a26 and so on up to p249: all different, and each with a letter so
    // that it counts as a word.
    std::string word(1, char('a' + i % 26));
    word += std::to_string(i);
    words.push_back(word);
    list += words.back() + "\n";
  }
  Document doc;
  doc.paragraphs.clear();
  // Every row becomes one black run, so anything in it that reads as a word would show up in the
  // unmarked list below. A label of digits alone does not, having no letter.
  for (const std::string& row : studySheetLines(list)) doc.paragraphs.push_back(paragraph({{row, kBlack}}));
  EXPECT_EQ(wordsWithMarks(doc, {WordMark::Unmarked}, false), words);
}

}  // namespace
