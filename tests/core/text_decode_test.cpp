/*
 * Checks the byte-level text functions at the edges of their ranges: telling valid UTF-8, turning
 * Windows-1252 and UTF-16 into UTF-8, reading code points, and judging a character's width and
 * whether it is disruptive. Converted text is passed on to isValidUtf8 and nextCodePoint, so the
 * tests also hold the functions to each other. Bytes or units that cannot be decoded are expected
 * as U+FFFD.
 */
#include "core/text/text_decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tavelin {
namespace {

using Bytes = std::string;

TEST(IsValidUtf8, WellFormedOnly) {
  // The upper limit is tried from both sides: F4 8F BF BF is the last code point and F4 90 80 80
  // the value after it.
  const std::pair<Bytes, bool> cases[] = {
      {"", true},
      {"abate", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\xF4\x8F\xBF\xBF", true},                  // U+10FFFF
      {"abcdefghijklmnop\xC3\xA9qrstuvwx", true},  // past the ASCII fast path
      {Bytes("a\0b", 3), true},
      {"\x80", false},
      {"\xC3", false},
      {"a\xE2\x82" "b", false},
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xFF\xFE", false},
      {"abcdefgh\xE9", false},
      {"caf\xE9", false},
  };
  for (const auto& [bytes, valid] : cases) EXPECT_EQ(isValidUtf8(bytes), valid) << bytes;
}

TEST(Windows1252, EveryByteHasACharacter) {
  // 81, 8D, 8F, 90 and 9D have no character in Windows-1252 and map to the control code of the
  // same number.
  const std::pair<unsigned char, char32_t> cases[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
      {0x82, 0x201A}, {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
      {0x93, 0x201C}, {0x94, 0x201D}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D},
      {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const auto& [byte, cp] : cases) EXPECT_EQ(windows1252ToCodePoint(byte), cp) << int(byte);

  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  std::string utf8;
  appendWindows1252AsUtf8(utf8, allBytes);
  ASSERT_TRUE(isValidUtf8(utf8));
  std::size_t pos = 0;
  for (int b = 0; b < 256; ++b) {
    // nextCodePoint moves pos, so this stops the test before a read past the end. The check after
    // the loop shows that no text is left over.
    ASSERT_LT(pos, utf8.size());
    EXPECT_EQ(nextCodePoint(utf8, pos), windows1252ToCodePoint(static_cast<unsigned char>(b)));
  }
  EXPECT_EQ(pos, utf8.size());
}

TEST(Utf16ToUtf8, BothByteOrders) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool bigEndian;
    Bytes utf8;
  };
  // 3D D8 00 DE is the pair D83D DE00 with the low bytes first: 0x10000 + (0x3D << 10) + 0x200 =
  // 0x1F600. A surrogate without its partner gives one U+FFFD, and the unit behind it is still
  // read.
  const Case cases[] = {
      {"ASCII LE", Bytes("a\0b\0", 4), false, "ab"},
      {"ASCII BE", Bytes("\0a\0b", 4), true, "ab"},
      {"two and three bytes", Bytes("\xE9\0\xAC\x20", 4), false, "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", Bytes("\x3D\xD8\x00\xDE", 4), false, "\xF0\x9F\x98\x80"},
      {"surrogate pair BE", Bytes("\xDB\xFF\xDF\xFF", 4), true, "\xF4\x8F\xBF\xBF"},
      {"lone high at the end", Bytes("a\0\x3D\xD8", 4), false, "a\xEF\xBF\xBD"},
      {"high before a letter", Bytes("\x3D\xD8" "a\0", 4), false, "\xEF\xBF\xBD" "a"},
      {"lone low", Bytes("\x00\xDE" "a\0", 4), false, "\xEF\xBF\xBD" "a"},
      {"odd byte at the end", Bytes("a\0b", 3), false, "a\xEF\xBF\xBD"},
      {"NUL stays", Bytes("\0\0", 2), false, Bytes("\0", 1)},
  };
  for (const Case& c : cases) EXPECT_EQ(utf16ToUtf8(c.bytes, c.bigEndian), c.utf8) << c.name;
}

// UTF-16 of every code point, through UTF-8 and back.
TEST(Utf8, EveryCodePointRoundTrips) {
  std::string utf16;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are halves of a pair and not characters, so they have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    utf16.clear();
    const auto unit = [&](char32_t u) {
      utf16 += static_cast<char>(u & 0xFF);
      utf16 += static_cast<char>(u >> 8);
    };
    if (cp < 0x10000) {
      unit(cp);
    } else {
      // Less 0x10000, the value fits in 20 bits, ten for each half: U+1F600 leaves 0xF600, which
      // gives D83D and DE00.
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    const std::string text = utf16ToUtf8(utf16, false);
    std::size_t pos = 0;
    // ASSERT ends the test at the first bad code point instead of reporting up to a million of
    // them.
    ASSERT_EQ(nextCodePoint(text, pos), cp);
    ASSERT_EQ(pos, text.size());
    ASSERT_TRUE(isValidUtf8(text));
  }
}

TEST(IsDisruptive, ControlsAndSeparators) {
  // U+FFFD must not count as disruptive, as it is what bad input is replaced with.
  const std::pair<char32_t, bool> cases[] = {
      {0x00, true},    {0x09, false},   {0x0A, true},    {0x1F, true},    {0x20, false},
      {'a', false},    {0x7E, false},   {0x7F, true},    {0x80, true},    {0x85, true},
      {0x9F, true},    {0xA0, false},   {0x2027, false}, {0x2028, true},  {0x2029, true},
      {0xFDCF, false}, {0xFDD0, true},  {0xFDEF, true},  {0xFDF0, false}, {0xFFFC, true},
      {0xFFFD, false}, {0xFFFE, true},  {0xFFFF, true},  {0x10000, false},
  };
  for (const auto& [cp, disruptive] : cases) {
    EXPECT_EQ(isDisruptive(cp), disruptive) << std::hex << std::uint32_t(cp);
  }
}

TEST(NextCodePoint, BadBytesReadOneAtATime) {
  // E2 82 lacks its third byte and gives two U+FFFD, one per byte, so the letter behind it is not
  // swallowed. The 10 bytes read as 7 code points.
  const Bytes text = "\xE2\x82" "a\xC0\xAF\xF0\x9F\x98\x80\xFF";
  std::vector<char32_t> read;
  std::size_t pos = 0;
  while (pos < text.size()) read.push_back(nextCodePoint(text, pos));
  const std::vector<char32_t> expected = {0xFFFD, 0xFFFD, 'a', 0xFFFD, 0xFFFD, 0x1F600, 0xFFFD};
  EXPECT_EQ(read, expected);
}

TEST(ColumnWidth, WideNarrowAndZero) {
  // Neighbouring values mark the edges of the ranges, such as 115F with 2 columns and 1160 with 1.
  const std::pair<char32_t, int> cases[] = {
      {'a', 1},     {0x00E9, 1},  {0x0301, 0},  {0x036F, 0},  {0x0370, 1},   {0x0E01, 1},
      {0x10FF, 1},  {0x1100, 2},  {0x115F, 2},  {0x1160, 1},  {0x200B, 0},   {0x200D, 0},
      {0x2E7F, 1},  {0x3000, 2},  {0x303F, 1},  {0x3042, 2},  {0x4E2D, 2},   {0x9FFF, 2},
      {0xAC00, 2},  {0xD7A3, 2},  {0xD7B0, 1},  {0xFE0F, 0},  {0xFEFF, 0},   {0xFF01, 2},
      {0xFF61, 1},  {0xFFE0, 2},  {0xFFFD, 1},  {0x1F600, 2}, {0x1F680, 2},  {0x1F700, 1},
      {0x20000, 2}, {0x2FFFD, 2}, {0x30000, 2}, {0xE0001, 1},
  };
  for (const auto& [cp, width] : cases) EXPECT_EQ(columnWidth(cp), width) << std::hex << std::uint32_t(cp);

  // A text is as wide as its characters together: three wide ones make 6 columns from 9 bytes, and
  // the accent U+0301 adds nothing to the 4 of cafe.
  const std::pair<Bytes, std::size_t> texts[] = {
      {"", 0},
      {"abate", 5},
      {"ad hoc", 6},
      {"caf\xC3\xA9", 4},
      {"cafe\xCC\x81", 4},
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 6},
      {"\xEF\xBC\xA1" "b", 3},
      {"\xFF", 1},  // a bad byte shows as one replacement character
  };
  for (const auto& [text, width] : texts) EXPECT_EQ(columnWidth(std::string_view(text)), width) << text;
}

}  // namespace
}  // namespace tavelin
