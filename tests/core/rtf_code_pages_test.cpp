/*
 * Checks the decoding of bytes in a numbered code page to UTF-8 and the choice of that page from
 * an RTF charset number. A table pins chosen bytes of many pages to their exact characters,
 * including broken and undefined input. Loops then cover what the table cannot: each page a
 * charset leads to must be supported, and each high byte of the single-byte pages must give one
 * whole character.
 */
#include "core/text/code_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelin {
namespace {

struct DecodeCase {
  const char* name;
  int codePage;
  std::string bytes;
  std::string text;
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class CodePageDecode : public testing::TestWithParam<DecodeCase> {};

// Input that cannot be decoded turns into U+FFFD and never stops the decoding. In utf8_malformed
// the lone lead byte gives one and leaves the "(" after it alone, while the three bytes of an
// encoded surrogate give one each.
TEST_P(CodePageDecode, GivesUtf8) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decodeCodePage(c.bytes, c.codePage), c.text);
}

// In a double-byte page a lead byte takes the next byte with it only if that can be a trail byte.
// So 0x5C after 0x83 is part of a character and no backslash, but the line feed after 0x82
// survives. A well-formed pair without a character gives a single U+FFFD. Symbol bytes move up by
// 0xF000: 0x61 becomes U+F061.
INSTANTIATE_TEST_SUITE_P(
    Pages, CodePageDecode,
    testing::Values(
        DecodeCase{"ascii_unchanged", 1251, "Hello, {world}\\", "Hello, {world}\\"},
        DecodeCase{"cp1250", 1250, "\x8a\xb9", "\u0160\u0105"},
        DecodeCase{"cp1251", 1251, "\xc0", "\u0410"},
        DecodeCase{"cp1252", 1252, "\x80\x9f\xe9\xff", "\u20AC\u0178\u00E9\u00FF"},
        DecodeCase{"cp1252_undefined_like_windows", 1252, "\x81\x9d", "\u0081\u009D"},
        DecodeCase{"cp1253", 1253, "\xc1", "\u0391"},
        DecodeCase{"cp1254", 1254, "\xd0", "\u011E"},
        DecodeCase{"cp1255", 1255, "\xe0", "\u05D0"},
        DecodeCase{"cp1256", 1256, "\xc7", "\u0627"},
        DecodeCase{"cp1257", 1257, "\xe0", "\u0105"},
        DecodeCase{"cp1258", 1258, "\xd0", "\u0110"},
        DecodeCase{"cp437", 437, "\xb0", "\u2591"},
        DecodeCase{"cp850", 850, "\x82", "\u00E9"},
        DecodeCase{"cp874", 874, "\xa1", "\u0E01"},
        DecodeCase{"mac_roman", 10000, "\xa5", "\u2022"},
        DecodeCase{"koi8_r", 20866, "\xc1", "\u0430"},
        DecodeCase{"undefined_byte", 1253, "\xaa", "\uFFFD"},
        DecodeCase{"unknown_page_is_1252", 4711, "\xe9", "\u00E9"},
        DecodeCase{"shift_jis", 932, "\x82\xa0" "a\xb1", "\u3042a\uFF71"},
        DecodeCase{"shift_jis_trail_0x5c", 932, "\x83\x5c", "\u30BD"},
        DecodeCase{"gbk", 936, "\xc4\xe3\xba\xc3", "\u4F60\u597D"},
        DecodeCase{"uhc", 949, "\xb0\xa1", "\uAC00"},
        DecodeCase{"big5", 950, "\xa4\x40", "\u4E00"},
        DecodeCase{"lead_byte_at_end", 936, "a\xc4", "a\uFFFD"},
        DecodeCase{"lead_before_non_trail", 932, "\x82\x0a", "\uFFFD\n"},
        DecodeCase{"undefined_pair_is_one", 950, "\x84\x68" "b", "\uFFFDb"},
        DecodeCase{"utf8", 65001, "\xe4\xb8\xad\xf0\x9f\x98\x80", "\u4E2D\U0001F600"},
        DecodeCase{"utf8_malformed", 65001, "a\xc3(\xed\xa0\x80", "a\uFFFD(\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"symbol_to_private_use", kCodePageSymbol, "a\xb7", "\uF061\uF0B7"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CharsetCase {
  int charset;
  int codePage;
};

// A page of 0 means that the charset names none, as for 1 and for the unlisted 99.
TEST(CodePages, CharsetsName) {
  const CharsetCase cases[] = {{0, 1252},   {1, 0},      {2, kCodePageSymbol}, {77, 10000}, {128, 932},
                               {129, 949},  {134, 936},  {136, 950},           {161, 1253}, {162, 1254},
                               {163, 1258}, {177, 1255}, {178, 1256},          {186, 1257}, {204, 1251},
                               {222, 874},  {238, 1250}, {254, 437},           {255, 850},  {99, 0}};
  for (const CharsetCase& c : cases) EXPECT_EQ(codePageOfCharset(c.charset), c.codePage) << c.charset;
}

TEST(CodePages, EveryCharsetPageIsCarried) {
  for (int charset = 0; charset < 256; ++charset) {
    const int cp = codePageOfCharset(charset);
    // An unsupported page would not fail by itself, since decoding falls back to 1252 and gives
    // wrong letters.
    if (cp) {
      EXPECT_TRUE(CodePage::isSupported(cp)) << charset << " -> " << cp;
    }
  }
}

// Every byte of every single-byte page decodes to one valid character, so no input can
// produce malformed text.
TEST(CodePages, EveryByteDecodes) {
  for (int cp : {437, 737, 775, 850, 852, 855, 857, 860, 861, 862, 863, 865, 866, 869, 874, 1250, 1251, 1252, 1253,
                 1254, 1255, 1256, 1257, 1258, 10000, 10006, 10007, 10029, 10079, 10081, 20866, 21866, 28591, 28592,
                 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605}) {
    // Because of that same fallback, a missing page would otherwise pass the loop below.
    ASSERT_TRUE(CodePage::isSupported(cp)) << cp;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string s = decodeCodePage(std::string(1, char(b)), cp);
      std::size_t i = 0;
      // nextUtf8 moves i past one character, so i at the end of the string shows that the byte
      // gave exactly one.
      const char32_t c = nextUtf8(s, i);
      EXPECT_EQ(i, s.size()) << cp << " byte " << b;
      EXPECT_NE(c, 0u);
    }
  }
}

TEST(CodePages, AppendUtf8ReplacesWhatIsNoCharacter) {
  std::string s;
  // 0xD800 is a surrogate and 0x110000 lies one past the last code point, so both are replaced;
  // 0x10FFFF is the last and stays.
  appendUtf8(s, 0xD800);
  appendUtf8(s, 0x110000);
  appendUtf8(s, 0x10FFFF);
  EXPECT_EQ(s, "\uFFFD\uFFFD\U0010FFFF");
}

}  // namespace
}  // namespace tavelin
