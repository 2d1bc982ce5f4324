// The small rules behind marking and the size box.
#include <gtest/gtest.h>

#include "core/text/int_text.h"
#include "core/model/marking.h"

using namespace tavelin;

TEST(Marking, QuickReleaseAtMost500MsAcrossTheWrap) {
  struct Case { std::uint32_t previous, now; bool quick; };
  // Times are 32-bit millisecond counts that start again at zero. From 0xFFFFFF00 to 0x200 is
  // 0x300, or 768 ms, which is too long although the later number is the smaller one.
  const Case cases[] = {
      {1000, 1500, true},            // exactly 500 counts
      {1000, 1501, false},
      {0, 400, true},                // the first release after start-up
      {0xFFFFFF00u, 0x000000A0u, true},  // 416 ms over the wrap
      {0xFFFFFF00u, 0x00000200u, false},
      {5000, 5000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isQuickRelease(c.previous, c.now), c.quick) << c.previous << " -> " << c.now;
}

TEST(Marking, CycleOnExactValuesOnly) {
  EXPECT_EQ(nextMarkColor(clBlack), clSilver);
  EXPECT_EQ(nextMarkColor(clSilver), clBlue);
  EXPECT_EQ(nextMarkColor(clBlue), clBlack);
  // Near misses count as other colours: 0xC0C0C1 is one step from silver and 0xFE0000 one from
  // blue, and neither joins the cycle.
  for (ColorRef other : {clWindowText, ColorRef(0x0000FF), ColorRef(0x808080), ColorRef(0xFE0000),
                         ColorRef(0xC0C0C1), clNoColor})
    EXPECT_FALSE(nextMarkColor(other).has_value()) << std::hex << other;
}

TEST(WholeNumber, ParsesLikeTheSizeBox) {
  struct Case { const char* text; std::optional<std::int32_t> value; };
  // Hex may fill all 32 bits, so $FFFFFFFF is -1, while decimal 2147483648 is refused as too
  // large. Spaces are accepted in front but not behind. The lowest value is written as a
  // subtraction because 2147483648 does not fit a 32-bit int.
  const Case cases[] = {
      {"12", 12}, {"  12", 12}, {"-3", -3}, {"+7", 7}, {"0", 0}, {"500", 500},
      {"$1F", 31}, {"x10", 16}, {"0x10", 16}, {"0X1f", 31}, {"-$10", -16},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"$FFFFFFFF", -1},
      {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt},
      {"12 ", std::nullopt}, {"99999999999", std::nullopt}, {"2147483648", std::nullopt},
      {"-", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt}, {"$1G", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseWholeNumber(c.text), c.value) << '"' << c.text << '"';
}

#include "core/text/plain_text.h"

TEST(PlainText, EveryLineEndMakesAParagraph) {
  using V = std::vector<std::string>;
  struct Case { std::string bytes; V lines; };
  // A carriage return with its line feed is one break, and a break at the very end leaves an empty
  // last line. The UTF-16 bytes pass their length, 8, because they hold NULs.
  const Case cases[] = {
      {"", V{""}},
      {"a", V{"a"}},
      {"a\nb", V{"a", "b"}},
      {"a\r\nb\rc\n", V{"a", "b", "c", ""}},
      {"\r\r", V{"", "", ""}},
      {"\xEF\xBB\xBFx\xC3\xA9", V{"x\xC3\xA9"}},   // UTF-8 with its mark
      {"caf\xE9\n", V{"caf\xC3\xA9", ""}},          // Windows-1252
      {std::string("\xFF\xFEh\0i\0\n\0", 8), V{"hi", ""}},  // UTF-16 LE
  };
  for (const Case& c : cases) EXPECT_EQ(plainTextLines(c.bytes), c.lines) << c.bytes;
}
