/*
 * Checks how the tokenizer splits RTF bytes. A helper drains a tokenizer and prints its tokens as
 * one line of text, and a parameterized test compares that line with the expected one in each row
 * of a table. A separate test drains a binary block that is cut short and then looks at the
 * tokenizer's own state, which the printed line does not show.
 */
#include "core/rtf/rtf_tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace tavelin {
namespace {

// The tokens in a compact form: { } \name(param) \sym 'hh "text" bin[n].
std::string tokens(std::string_view in) {
  RtfTokenizer t(in);
  std::string out;
  for (;;) {
    const RtfToken k = t.next();
    // The separator goes in front of a token and never in front of End, so the line has no
    // trailing space.
    if (!out.empty() && k.kind != RtfTokenKind::End) out += ' ';
    switch (k.kind) {
      case RtfTokenKind::End: return out;
      case RtfTokenKind::GroupOpen: out += '{'; break;
      case RtfTokenKind::GroupClose: out += '}'; break;
      case RtfTokenKind::Word:
        out += '\\';
        // An overlong word prints a fixed mark in place of its text, but its parameter still
        // follows: a backslash, forty letters and a 1 give \(overlong)(1).
        out += k.overlong ? std::string_view("(overlong)") : k.text;
        if (k.hasParam) {
          out += '(';
          out += std::to_string(k.param);
          out += ')';
        }
        break;
      case RtfTokenKind::Symbol:
        out += '\\';
        if (k.symbol == '\n') {
          out += "<nl>";
        } else {
          out += k.symbol;
        }
        break;
      case RtfTokenKind::HexByte: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "'%02x", k.byte);
        out += buf;
        break;
      }
      case RtfTokenKind::Text:
        out += '"';
        out += k.text;
        out += '"';
        break;
      case RtfTokenKind::Binary:
        out += "bin[";
        out += std::to_string(k.text.size());
        out += ']';
        break;
    }
  }
}

struct TokenCase {
  const char* name;
  std::string in;
  std::string tokens;
  friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class Tokenizer : public testing::TestWithParam<TokenCase> {};

TEST_P(Tokenizer, Splits) { EXPECT_EQ(tokens(GetParam().in), GetParam().tokens); }

// The input with raw controls passes its length, 9, because a plain literal would end at the NUL
// inside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tokenizer,
    testing::Values(
        TokenCase{"groups_words_text", "{\\rtf1 Hi}", "{ \\rtf(1) \"Hi\" }"},
        TokenCase{"space_delimiter_taken_once", "\\b  x", "\\b \" x\""},
        TokenCase{"other_delimiters_stay", "\\b0;x\\i-2!", "\\b(0) \";x\" \\i(-2) \"!\""},
        TokenCase{"symbols", "\\{\\}\\\\\\~\\*\\'e9", "\\{ \\} \\\\ \\~ \\* 'e9"},
        TokenCase{"backslash_line_end", "a\\\r\nb\\\nc", "\"a\" \\<nl> \"b\" \\<nl> \"c\""},
        TokenCase{"raw_controls_dropped", std::string("a\r\nb\0c\x01\td", 9), "\"a\" \"b\" \"c\" \"\td\""},
        TokenCase{"bad_hex_gives_nothing", "\\'zz\\'4\\'", "\"zz\""},
        TokenCase{"parameter_saturates", "\\fs99999999999999999999 \\li-99999999999 ",
                  "\\fs(2147483647) \\li(-2147483648)"},
        TokenCase{"minus_without_digits", "\\u-x", "\\u \"x\""},
        TokenCase{"overlong_word", "\\" + std::string(40, 'a') + "1 x", "\\(overlong)(1) \"x\""},
        TokenCase{"bin_takes_raw_bytes", "\\bin3 }{\\x", "bin[3] \"x\""},
        TokenCase{"bin_clamped_to_input", "\\bin99 ab", "bin[2]"},
        TokenCase{"bin_negative_is_empty", "\\bin-5 ab", "bin[0] \"ab\""},
        TokenCase{"bin_without_count_is_a_word", "\\bin ab", "\\bin \"ab\""},
        TokenCase{"backslash_at_end", "a\\", "\"a\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenizerLimits, ReportsTruncatedBinary) {
  RtfTokenizer t("\\bin10 abc");
  // The state is read after End: \bin10 takes six bytes, its space one and abc three, so the
  // offset stops at 10.
  while (t.next().kind != RtfTokenKind::End) {
  }
  EXPECT_TRUE(t.binaryTruncated());
  EXPECT_EQ(t.offset(), 10u);
}

}  // namespace
}  // namespace tavelin
