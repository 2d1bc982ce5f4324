/*
 * Checks the RTF writer from two sides. A table lists fragments that the output for a small
 * document must hold or lack, and round-trip tests read the output back and compare documents. The
 * round trips are fed by seeded random documents, by fixture files, by malformed text, by the
 * whole range of code points and by one very long paragraph. Most of them also write the document
 * they read a second time and expect the same bytes. Two helpers, for seven-bit output and for
 * balanced braces, back up several of these tests.
 */
#include "core/rtf/rtf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/code_pages.h"
#include "core/rtf/rtf_reader.h"
#include "core/text/text_decode.h"

namespace tavelin {

// Failure messages show documents as text with their formats.
void PrintTo(const Document& d, std::ostream* os) {
  // The printer stands outside the unnamed namespace because googletest finds it by
  // argument-dependent lookup, which searches the namespace of Document itself.
  for (const Paragraph& p : d.paragraphs) {
    *os << "\n[align " << int(p.alignment) << "]";
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      *os << " <" << f.fontName << "/" << f.charset << " " << f.halfPoints << (f.bold ? " b" : "") << (f.italic ? " i" : "")
          << (f.underline ? " u" : "") << (f.strike ? " s" : "") << " "
          << (f.color.automatic ? std::string("auto") : std::to_string(f.color.ref())) << ">" << r.text;
    }
  }
}

namespace {

Run run(std::string text, CharFormat f = {}) { return Run{std::move(text), std::move(f)}; }

Document docOf(std::vector<Paragraph> ps) {
  Document d;
  // Assigns instead of appending, because a default Document already holds a paragraph.
  d.paragraphs = std::move(ps);
  return d;
}

std::string repeatText(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

bool isSevenBit(const std::string& s) {
  // Plain char may be signed. Without the cast the byte 0xE9 would compare as -23 and pass for
  // seven-bit.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Braces balance when escaped ones are left out.
bool bracesBalance(const std::string& s) {
  long depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      // Steps over the byte after a backslash. In \{ the brace is left out, while in \\{ the
      // second backslash is the byte skipped and the brace counts.
      ++i;
      continue;
    }
    if (s[i] == '{') ++depth;
    // Fails as soon as a group closes before it opened, so }{ is refused although its depth ends
    // at zero.
    if (s[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// ---- what the output holds

struct OutputCase {
  const char* name;
  Document doc;
  std::vector<std::string> contains;
  std::vector<std::string> lacks = {};
  friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

class WriterOutput : public testing::TestWithParam<OutputCase> {};

TEST_P(WriterOutput, Holds) {
  const OutputCase& c = GetParam();
  const std::string rtf = writeRtf(c.doc);
  EXPECT_TRUE(isSevenBit(rtf));
  EXPECT_TRUE(bracesBalance(rtf)) << rtf;
  for (const std::string& s : c.contains) EXPECT_NE(rtf.find(s), std::string::npos) << s << " in " << rtf;
  for (const std::string& s : c.lacks) EXPECT_EQ(rtf.find(s), std::string::npos) << s << " in " << rtf;
}

CharFormat withColor(TextColor c) {
  CharFormat f;
  f.color = c;
  return f;
}
CharFormat face(std::string name, int charset) {
  CharFormat f;
  f.fontName = std::move(name);
  f.charset = charset;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterOutput,
    testing::Values(
        OutputCase{"header", docOf({Paragraph{Alignment::Left, {run("x", face("Arial", 0))}}}),
                   {"{\\rtf1\\ansi\\ansicpg1252\\deff0 {\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}{\\colortbl;}"
                    "{\\*\\generator Tavelin 2.0;}\n"}},
        OutputCase{"empty_document", Document{}, {"{\\rtf1", "\\pard\\plain\\ql"}, {"\\par "}},
        OutputCase{"escapes", docOf({Paragraph{Alignment::Left, {run("{a}\\b")}}}), {"\\{a\\}\\\\b"}},
        OutputCase{"tab_and_line", docOf({Paragraph{Alignment::Left, {run("a\tb\nc")}}}), {"a\\tab b\\line c"}},
        OutputCase{"unicode_signed_with_fallback", docOf({Paragraph{Alignment::Left, {run("\u00E9\u20AC\uFF01")}}}),
                   {"\\u233 ?\\u8364 ?\\u-255 ?"}},
        OutputCase{"astral_as_surrogate_pair", docOf({Paragraph{Alignment::Left, {run("\U0001F600")}}}),
                   {"\\u-10179 ?\\u-8704 ?"}},
        OutputCase{"invalid_becomes_replacement",
                   docOf({Paragraph{Alignment::Left, {run(std::string("a\xFF" "b\xED\xA0\x80" "c\xEF\xBF\xBF", 10))}}}),
                   {"a\\u-3 ?b\\u-3 ?", "c\\u-3 ?"}},
        OutputCase{"nul_becomes_replacement", docOf({Paragraph{Alignment::Left, {run(std::string("a\0b", 3))}}}),
                   {"a\\u-3 ?b"}},
        OutputCase{"space_ends_control_words_before_text",
                   docOf({Paragraph{Alignment::Left, {run("x"), run("b", [] { CharFormat f; f.bold = true; return f; }()),
                                                      run("!")}}}),
                   {"x\\b b\\b0 !"}},
        OutputCase{"explicit_black_and_automatic",
                   docOf({Paragraph{Alignment::Left,
                                    {run("a", withColor(TextColor::rgb(0, 0, 0))), run("b"),
                                     run("c", withColor(TextColor::rgb(0, 0, 255)))}}}),
                   {"{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}", "\\cf1 a\\cf0 b\\cf2 c"}},
        OutputCase{"alignment_on_change_only",
                   docOf({Paragraph{Alignment::Center, {run("a")}}, Paragraph{Alignment::Center, {run("b")}},
                          Paragraph{Alignment::Right, {run("c")}}}),
                   {"\\pard\\plain\\qc a\\par\nb\\par\n\\pard\\plain\\qr c"}},
        OutputCase{"face_names_escaped",
                   docOf({Paragraph{Alignment::Left, {run("x", face("A;B {c}", 0)), run("y", face("\u5B8B\u4F53", 134))}}}),
                   {"{\\f0\\fnil\\fcharset0 A\\'3bB \\{c\\};}", "{\\f1\\fnil\\fcharset134 \\u23435 ?\\u20307 ?;}"}},
        OutputCase{"cbt_is_fixed_pitch_and_modern",
                   docOf({Paragraph{Alignment::Left,
                                    {run("a", face("CBT", 0)), run("b", face("Arial", 0)), run("c", face("cbt", 134)),
                                     run("d", face("CBTX", 0))}}}),
                   {"{\\f0\\fmodern\\fcharset0\\fprq1 CBT;}", "{\\f1\\fnil\\fcharset0 Arial;}",
                    "{\\f2\\fmodern\\fcharset134\\fprq1 cbt;}", "{\\f3\\fnil\\fcharset0 CBTX;}"}},
        OutputCase{"styles", docOf({Paragraph{Alignment::Left, {run("x", [] {
                                     CharFormat f;
                                     f.bold = f.italic = f.underline = f.strike = true;
                                     // An odd count of half points, 15.5 points, would show any
                                     // rounding to whole points.
                                     f.halfPoints = 31;
                                     return f;
                                   }())}}}),
                   {"\\fs31\\b\\i\\ul\\strike x"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- read(write(d)) gives d back, for any document the model holds

class RandomDocs {
 public:
  // The fixed seed lets a failing case number be reached again by running the same sequence.
  explicit RandomDocs(std::uint32_t seed) : rng_(seed) {}

  Document make() {
    Document d;
    // Drops the paragraph a default Document starts with, so the count is the one drawn, from 1 to
    // 6.
    d.paragraphs.clear();
    const int paragraphs = 1 + pick(6);
    for (int p = 0; p < paragraphs; ++p) {
      Paragraph para;
      para.alignment = Alignment(pick(4));
      // From 0 to 5 runs, and a run's text may be empty too, so blank paragraphs and empty runs
      // occur.
      const int runs = pick(6);
      // Braces evaluate their parts from left to right, so the text is drawn before the format.
      // Function arguments in parentheses would leave that order open.
      for (int r = 0; r < runs; ++r) para.runs.push_back(Run{text(), format()});
      d.paragraphs.push_back(std::move(para));
    }
    return d;
  }

 private:
  // The distribution includes both ends, hence n - 1: the result is 0 to n - 1, and n must be at
  // least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string text() {
    // Characters likely to go wrong: RTF's own syntax, control characters, both sides of the
    // 16-bit sign change at 0x7FFF and 0x8000, and the first and last code points that need
    // surrogates.
    static const std::vector<char32_t> special = {
        '{', '}', '\\', ';', '?', '-', ' ', '\t', '\n', '\r', 0x01, 0x1F, 0x7F, 0xA0, 0xAD,
        0xE9, 0xFF, 0x100, 0x3B1, 0x439, 0x5D0, 0x627, 0x2014, 0x20AC, 0x3042, 0x4F60, 0x7FFF,
        0x8000, 0xAC00, 0xE000, 0xFB01, 0xFEFF, 0xFFFD, 0x10000, 0x1F600, 0x10FFFF};
    std::string s;
    const int n = pick(12);
    for (int i = 0; i < n; ++i) {
      const int kind = pick(4);
      if (kind < 2) {
        s += char(0x20 + pick(0x5F));  // printable ASCII, braces and backslash included
      } else if (kind == 2) {
        appendUtf8(s, special[std::size_t(pick(int(special.size())))]);
      } else {
        // anywhere in the code space but surrogates and the two non-characters at U+FFFE
        char32_t c = char32_t(1 + std::uniform_int_distribution<std::uint32_t>(0, 0x10FFFE)(rng_));
        // The draw starts at 1, so NUL cannot occur, and the excluded values turn into one
        // ordinary symbol.
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) c = 0x263A;
        appendUtf8(s, c);
      }
    }
    return s;
  }

  CharFormat format() {
    static const std::vector<std::string> faces = {
        "", "Arial", "Times New Roman", " Odd  Name ", "Semi;colon", "Br{ace}s\\", "\u5B8B\u4F53", "CBT",
        "Symbol", "Ma\u00EFs Gothic"};
    static const std::vector<int> charsets = {0, 1, 2, 77, 128, 134, 161, 204, 238, 255};
    CharFormat f;
    // Face and charset are drawn apart, so one name can turn up with several charsets in a
    // document. Some names hold semicolons, braces or backslashes, which mean something inside a
    // font table.
    const int faceIndex = pick(int(faces.size()));
    f.fontName = faces[std::size_t(faceIndex)];
    f.charset = charsets[std::size_t(pick(int(charsets.size())))];
    // One run in three gets 24, the size RTF assumes when none is given; the others range from 2
    // to 3276.
    f.halfPoints = pick(3) == 0 ? 24 : 2 + pick(3275);
    f.bold = pick(2);
    f.italic = pick(2);
    f.underline = pick(2);
    f.strike = pick(2);
    // Automatic colour and explicit black are separate cases, since both must survive as
    // themselves. Draws 4 and 5 fall to the default, so a third of the runs get a random colour.
    switch (pick(6)) {
      case 0: f.color = TextColor::autoColor(); break;
      case 1: f.color = TextColor::rgb(0, 0, 0); break;
      case 2: f.color = TextColor::fromRef(clSilver); break;
      case 3: f.color = TextColor::fromRef(clBlue); break;
      default: f.color = TextColor::rgb(std::uint8_t(pick(256)), std::uint8_t(pick(256)), std::uint8_t(pick(256)));
    }
    return f;
  }

  std::mt19937 rng_;
};

TEST(WriterRoundTrip, ReadingWhatWasWrittenGivesTheDocument) {
  RandomDocs gen(20240611);
  for (int i = 0; i < 5000; ++i) {
    const Document d = gen.make();
    const std::string rtf = writeRtf(d);
    ASSERT_TRUE(isSevenBit(rtf)) << "case " << i;
    ASSERT_TRUE(bracesBalance(rtf)) << "case " << i << "\n" << rtf;
    RtfReadResult r = readRtf(rtf);
    ASSERT_EQ(r.status, RtfStatus::Ok) << "case " << i << ": " << r.message << "\n" << rtf;
    // The comparison is with the normalized form, because a drawn document may hold things such as
    // empty runs. Writing the result again must then give the same bytes, which shows that one
    // pass settles the document.
    ASSERT_EQ(r.document, normalized(d)) << "case " << i << "\n" << rtf;
    ASSERT_EQ(writeRtf(r.document), rtf) << "case " << i;
  }
}

// Every fixture, and so every minimized fuzz finding: what was read writes and reads back the same.
TEST(WriterRoundTrip, Fixtures) {
  int seen = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(TAVELIN_TEST_DATA) / "rtf")) {
    if (!e.is_regular_file() || e.path().extension() != ".rtf") continue;
    ++seen;
    SCOPED_TRACE(e.path().string());
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const RtfReadResult first = readRtf(ss.str());
    // Files the reader does not take for RTF have no document to compare. Files with other
    // statuses go on: whatever was read from them must write out as RTF that reads back as Ok.
    if (first.status == RtfStatus::NotRtf) continue;
    const std::string rtf = writeRtf(first.document);
    EXPECT_TRUE(isSevenBit(rtf) && bracesBalance(rtf));
    const RtfReadResult second = readRtf(rtf);
    EXPECT_EQ(second.status, RtfStatus::Ok);
    EXPECT_EQ(second.document, normalized(first.document));
    EXPECT_EQ(writeRtf(second.document), rtf);
  }
  // Without this a folder with no fixtures would pass with nothing checked.
  EXPECT_GT(seen, 0);
}

TEST(WriterRoundTrip, InvalidTextBecomesReplacementOnce) {
  // The 15 bytes trace as follows: NUL gives one replacement, and C0 AF gives two, as neither byte
  // can start a character. After b, ED B0 80 would be a surrogate and gives three, EF BF BE is
  // well formed but stands for U+FFFE and gives one, and F4 90 80 80 lies beyond U+10FFFF and
  // gives four. That makes the eight at the end.
  const Document d = docOf({Paragraph{Alignment::Left,
                                      {run(std::string("\0a\xC0\xAF" "b\xED\xB0\x80\xEF\xBF\xBE\xF4\x90\x80\x80", 15))}}});
  const std::string rtf = writeRtf(d);
  RtfReadResult r = readRtf(rtf);
  ASSERT_EQ(r.status, RtfStatus::Ok);
    // Each maximal malformed part is one U+FFFD, as browsers decode.
  EXPECT_EQ(plainText(r.document), "\uFFFDa\uFFFD\uFFFDb" + repeatText("\uFFFD", 8));
  EXPECT_EQ(writeRtf(r.document), rtf);
}

// Every code point but the surrogates, in one run: each comes back itself, but
// for U+0000 and the non-characters U+FFFE and U+FFFF, which text does not hold,
// and the line and paragraph separators, which come back as the breaks they mean.
TEST(WriterRoundTrip, EveryCodePoint) {
  std::string all;
  std::string want;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    appendUtf8(all, c);
    // Both separators are expected as a newline, since the plain text shows a line break and a
    // paragraph end alike. The paragraph count checked below tells them apart.
    appendUtf8(want, c == 0 || c == 0xFFFE || c == 0xFFFF ? 0xFFFD : c == 0x2028 || c == 0x2029 ? '\n' : c);
  }
  const Document d = docOf({Paragraph{Alignment::Left, {run(all)}}});
  const std::string rtf = writeRtf(d);
  EXPECT_TRUE(isSevenBit(rtf));
  RtfReadResult r = readRtf(rtf);
  ASSERT_EQ(r.status, RtfStatus::Ok);
  ASSERT_EQ(r.document.paragraphs.size(), 2u);  // U+2029 ended the first
  // Text in one format must come back as one run on each side of the break, however much of it was
  // escaped.
  for (const Paragraph& p : r.document.paragraphs) ASSERT_EQ(p.runs.size(), 1u);
  const std::string back = plainText(r.document);
  // The search stops at the end of the shorter string, so equality needs both iterators at their
  // ends. Reporting an offset also keeps more than four million bytes out of the failure message.
  const auto diff = std::mismatch(back.begin(), back.end(), want.begin(), want.end());
  EXPECT_TRUE(diff.first == back.end() && diff.second == want.end())
      << "first difference at byte " << (diff.first - back.begin()) << " of " << want.size();
}

TEST(WriterRoundTrip, LongParagraph) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += char('a' + i % 26);
  text += "\u05E9\u05DC\u05D5\u05DD";  // right-to-left text at the end
  const Document d = docOf({Paragraph{Alignment::Right, {run(text)}}});
  RtfReadResult r = readRtf(writeRtf(d));
  ASSERT_EQ(r.status, RtfStatus::Ok);
  // Compared with the document itself and not its normalized form: a single run of ordinary
  // letters must come back unchanged.
  EXPECT_EQ(r.document, d);
}

}  // namespace
}  // namespace tavelin

#include "core/sheets/word_list.h"

// A learner's saved sheet must reopen as a document with its marks, never be
// taken for a word list and converted again.
TEST(WriterOutput, NeverPassesForAWordList) {
  using tavelin::Document;
  // A default document has one paragraph without runs, so this is the blank sheet, and the
  // paragraphs[0] used below exists.
  Document empty;
  Document oneWord;
  oneWord.paragraphs[0].runs.push_back({"word", {}});
  oneWord.paragraphs[0].runs[0].format.fontName = "Arial";
  Document twoParagraphs = oneWord;
  twoParagraphs.paragraphs.push_back(oneWord.paragraphs[0]);
  for (const Document& d : {empty, oneWord, twoParagraphs}) {
    const std::string rtf = tavelin::writeRtf(d);
    EXPECT_FALSE(tavelin::isWordListContent(rtf)) << rtf;
    // Being refused as a word list is half of it; the same bytes must also open as the document
    // they came from.
    EXPECT_EQ(tavelin::readRtf(rtf).document, tavelin::normalized(d));
  }
}
