// The editor's limits: a paragraph's length in the units the editor holds, and
// the count of paragraphs a file of a given size may bring.
#include <gtest/gtest.h>

#include <string>

#include "core/model/editor_limits.h"

using namespace tavelin;

// Table-driven: each string goes to the static utf16Length and the result is compared with a count
// worked out by hand, the case's name identifying a failure.
TEST(EditorLimits, LengthIsInUnitsOfTheEditorsText) {
  struct Case {
    const char* name;
    std::string utf8;
    std::size_t units;
  };
  // Malformed bytes count too. Stray continuation bytes give one unit each, but a lead and the
  // continuation bytes it did get give one together, so E4 B8 then "a" is 1 + 1 = 2. The sequence
  // astride eight bytes gives 7 + 1 + 8 = 16. The literals are split so that a following "a" is
  // not taken as another hex digit of the escape.
  const Case cases[] = {
      {"ascii", "word", 4},
      {"two bytes", "\xC3\xA9t\xC3\xA9", 3},
      {"three bytes", "\xE4\xB8\xAD\xE6\x96\x87", 2},
      {"outside the basic plane", "\xF0\x9F\x98\x80", 2},
      {"stray continuation bytes", "\x80\x80\x80", 3},
      {"a lead cut short", "\xE4\xB8" "a", 2},
      {"empty", "", 0},
      {"long ascii", "seventeen letters", 17},
      {"ascii, then a sequence astride eight bytes", "abcdefg\xC3\xA9" "abcdefgh", 16},
      {"a sequence, then long ascii", "\xF0\x9F\x98\x80" "abcdefghijkl", 14},
      {"eight ascii bytes after a lead cut short", "\xE4" "abcdefgh", 9},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorLimitCounter::utf16Length(c.utf8), c.units) << c.name;
}

TEST(EditorLimits, ThrowsOnlyPastALimit) {
  EditorLimits limits;
  limits.paragraphs = 2;
  limits.paragraphLength = 5;
  EditorLimitCounter count(limits);
  count.text("ab");
  count.text("cde");  // five units in all: at the limit
  count.endParagraph();
  // Passes only if endParagraph started the length again from zero; carried over, it would be 5 +
  // 5 = 10 and throw.
  count.text("abcde");
  count.endParagraph();  // two paragraphs: at the limit
  try {
    // The throw has to come from text() itself, as no endParagraph follows.
    count.text("abcdef");
    FAIL() << "a six-unit paragraph went through";
  } catch (const EditorLimitReached& r) {
    EXPECT_EQ(r.what, EditorLimitReached::ParagraphLength);
    EXPECT_EQ(r.limit, 5u);
  }
  // Paragraphs without text count as well: the third end throws, 3 being past 2.
  EditorLimitCounter again(limits);
  again.endParagraph();
  again.endParagraph();
  try {
    again.endParagraph();
    FAIL() << "a third paragraph went through";
  } catch (const EditorLimitReached& r) {
    EXPECT_EQ(r.what, EditorLimitReached::Paragraphs);
    EXPECT_EQ(r.limit, 2u);
  }
}

TEST(EditorLimits, ParagraphsGrowWithTheFileAboveAFloor) {
  EXPECT_EQ(EditorLimits::forInput(0).paragraphs, kMinEditorParagraphs);
  // One paragraph for every ten bytes at this size: 50,000,000 / 10.
  EXPECT_EQ(EditorLimits::forInput(50'000'000).paragraphs, 5'000'000u);
  EXPECT_EQ(EditorLimits::forInput(50'000'000).paragraphLength, kMaxEditorParagraphLength);
  EXPECT_EQ(EditorLimits::none().paragraphs, EditorLimits().paragraphs);
}

TEST(EditorLimits, CountsParWordsWithoutReading) {
  struct Case {
    const char* rtf;
    std::size_t pars;
  };
  // A letter after \par makes a different word (\pard, \partightenfactor0), while a digit is its
  // parameter and still counts. Backslashes pair from the left: two before "par" are an escaped
  // backslash and plain text, three are that and then a real \par.
  const Case cases[] = {
      {"{\\rtf1 a\\par b\\par}", 2},
      {"\\par", 1},
      {"\\par\\par\\par ", 3},
      {"\\pard\\plain x\\par", 1},
      {"\\\\par is text", 0},
      {"\\\\\\par", 1},
      {"\\par1 \\partightenfactor0", 1},
      {"\\PAR \\pa", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(rtfParWords(c.rtf), c.pars) << c.rtf;
}
