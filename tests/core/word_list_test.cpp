/*
 * Checks how the bytes of a word list become lines and then words, and which content passes for a
 * word list. WordListReader settles the encoding by a byte-order mark or, without one, by whether
 * the bytes are valid UTF-8. Its nextLine gives lines without their ends, and nextWord gives them
 * trimmed and decoded, with disruptive characters replaced and a width in columns. The tests copy
 * each view into a string before they ask for the next. isWordListContent looks at the start of
 * the content instead of reading the whole list.
 */
#include "core/sheets/word_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavelin {
namespace {

using Bytes = std::string;

// UTF-16 of ASCII text, with its byte-order mark.
Bytes utf16(std::string_view ascii, bool bigEndian) {
  Bytes out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    // An ASCII character is one unit whose high byte is zero, so the zero goes first in big-endian
    // order: the letter a is 00 61 there and 61 00 otherwise.
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

std::vector<std::string> linesOf(std::string_view bytes) {
  WordListReader reader(bytes);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.nextLine(line)) lines.emplace_back(line);
  return lines;
}

TEST(Trimmed, RemovesCodesUpTo32AtBothEnds) {
  // A0 is above 32 only as an unsigned value; where char is signed it is negative, and a plain
  // comparison would trim it.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t\r\n ", ""},
      {"abate", "abate"},
      {"  zeal\t", "zeal"},
      {"ad hoc", "ad hoc"},
      {std::string("\0\x01\x1F" "a b\x20\x1F\0", 9), "a b"},
      {"\x7F" "a\x7F", "\x7F" "a\x7F"},        // DEL is above 32
      {"\xA0" "a\xA0", "\xA0" "a\xA0"},        // so is a no-break space
      {"\xC2\xA0" "a", "\xC2\xA0" "a"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trimmed(in), out) << '"' << in << '"';
}

struct LinesCase {
  const char* name;
  Bytes bytes;
  std::vector<std::string> lines;
};

TEST(WordListReader, Lines) {
  // CR is dropped wherever it stands and does not end a line, so a CR-only list is a single line.
  // LF closes a line and opens none, so a last LF adds nothing, while a second one behind it adds
  // an empty line. A lone CR still gives one empty line, as there was a byte to read.
  const LinesCase cases[] = {
      {"no bytes", "", {}},
      {"one line end", "\n", {""}},
      {"LF", "a\nb\n", {"a", "b"}},
      {"last line without end", "a\nb", {"a", "b"}},
      {"extra empty line", "a\nb\n\n", {"a", "b", ""}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"CR only", "a\rb\rc\r", {"abc"}},
      {"lone CR before CR LF", "a\r\r\nb", {"a", "b"}},
      {"CR alone", "\r", {""}},
      {"LF CR", "a\n\rb", {"a", "b"}},
      {"Ctrl-Z ends the file", "a\nb\x1A\nc\n", {"a", "b"}},
      {"Ctrl-Z first", "\x1A" "a\n", {}},
      {"untrimmed", " a \n\t\n", {" a ", "\t"}},
      {"NUL bytes stay", Bytes("a\0\nb", 4), {Bytes("a\0", 2), "b"}},
      {"UTF-16 LE", utf16("a\r\nb\nc", false), {"a", "b", "c"}},
      {"UTF-16 BE", utf16("a\rb\n", true), {"ab"}},
      // U+0A0D and U+011A hold the bytes of CR LF and Ctrl-Z without being them.
      {"UTF-16 code units are characters", Bytes("\xFF\xFE\x0D\x0A\x1A\x01", 6),
       {"\xE0\xA8\x8D\xC4\x9A"}},
      {"UTF-16 Ctrl-Z", Bytes("\xFF\xFE" "a\0\x1A\0b\0", 8), {"a"}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << c.name;
}

TEST(WordListReader, ReadingPastTheEndGivesEmptyLines) {
  WordListReader reader("a");
  std::string_view line;
  ASSERT_TRUE(reader.nextLine(line));
  EXPECT_EQ(line, "a");
  for (int i = 0; i < 3; ++i) {
    // Set to x first, to show that a failed call clears the view rather than leaving it alone.
    line = "x";
    EXPECT_FALSE(reader.nextLine(line));
    EXPECT_EQ(line, "");
  }
  std::string_view word = "x";
  std::size_t columns = 9;
  // nextWord starts from the same end that nextLine reached, and resets both of its results.
  EXPECT_FALSE(reader.nextWord(word, columns));
  EXPECT_EQ(word, "");
  EXPECT_EQ(columns, 0u);
}

struct Word {
  std::string text;
  std::size_t columns;
  bool operator==(const Word&) const = default;
};

// GoogleTest prints a Word through this operator when a comparison fails, so a wrong width is
// visible as well as a wrong text.
std::ostream& operator<<(std::ostream& out, const Word& w) {
  return out << '"' << w.text << "\" (" << w.columns << ')';
}

struct WordsCase {
  const char* name;
  Bytes bytes;
  WordListEncoding encoding;
  std::vector<Word> words;
};

TEST(WordListReader, WordsAreDecoded) {
  using E = WordListEncoding;
  // A UTF-8 mark fixes the encoding, so the bad byte E9 behind it becomes U+FFFD. Without a mark,
  // one bad byte before Ctrl-Z turns the whole list to Windows-1252: C3 A9 is then read as two
  // characters, which makes that word 5 columns wide and not 4. A U+FFFD takes one column, so five
  // letters with four replaced controls between them make 9.
  const WordsCase cases[] = {
      {"ASCII", "abate\n  zeal\t\n\nad hoc", E::Utf8, {{"abate", 5}, {"zeal", 4}, {"", 0}, {"ad hoc", 6}}},
      {"UTF-8", "caf\xC3\xA9\nna\xC3\xAFve\n", E::Utf8, {{"caf\xC3\xA9", 4}, {"na\xC3\xAFve", 5}}},
      {"UTF-8 mark dropped", "\xEF\xBB\xBF" "abate\n", E::Utf8, {{"abate", 5}}},
      {"bad UTF-8 behind the mark", "\xEF\xBB\xBF" "a\xE9\n", E::Utf8, {{"a\xEF\xBF\xBD", 2}}},
      {"Windows-1252", "caf\xE9\n\x80uro\n\x93q\x94\n", E::Windows1252,
       {{"caf\xC3\xA9", 4}, {"\xE2\x82\xAC" "uro", 4}, {"\xE2\x80\x9Cq\xE2\x80\x9D", 3}}},
      {"one bad byte makes the file Windows-1252", "caf\xC3\xA9\nx\xFF\n", E::Windows1252,
       {{"caf\xC3\x83\xC2\xA9", 5}, {"x\xC3\xBF", 2}}},
      {"nothing behind Ctrl-Z counts", "caf\xC3\xA9\x1A\xFF", E::Utf8, {{"caf\xC3\xA9", 4}}},
      {"UTF-16 LE", Bytes("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0\x2D\x4E", 16), E::Utf16LE,
       {{"caf\xC3\xA9", 4}, {"\xE4\xB8\xAD", 2}}},
      {"UTF-16 BE", Bytes("\xFE\xFF\0x\xD8\x3D\xDE\x00", 8), E::Utf16BE, {{"x\xF0\x9F\x98\x80", 3}}},
      {"wide characters", "\xE6\x97\xA5\xE6\x9C\xAC\n\xEF\xBC\xA1\n", E::Utf8,
       {{"\xE6\x97\xA5\xE6\x9C\xAC", 4}, {"\xEF\xBC\xA1", 2}}},
      {"combining mark", "e\xCC\x81t\xC3\xA9\n", E::Utf8, {{"e\xCC\x81t\xC3\xA9", 3}}},
      {"tab inside stays", "a\tb\n", E::Utf8, {{"a\tb", 3}}},
      {"controls inside become U+FFFD", Bytes("a\0b\x01" "c\x7F" "d\x1B" "e", 9), E::Utf8,
       {{"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD" "e", 9}}},
      {"Windows-1252 controls become U+FFFD", "\xE9\x01\x81\x9D\xE9\n", E::Windows1252,
       {{"\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9", 5}}},
      {"separators and C1 inside become U+FFFD", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xC2\x85" "d\xEF\xB7\x90" "e",
       E::Utf8,
       {{"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD" "e", 9}}},
  };
  for (const WordsCase& c : cases) {
    WordListReader reader(c.bytes);
    std::vector<Word> words;
    std::string_view word;
    std::size_t columns = 0;
    while (reader.nextWord(word, columns)) words.push_back({std::string(word), columns});
    EXPECT_EQ(words, c.words) << c.name;
    EXPECT_EQ(reader.encoding(), c.encoding) << c.name;
  }
}

// Words are checked for anything but printable ASCII in blocks of bytes: a byte
// that needs decoding must be found wherever it stands.
TEST(WordListReader, EveryPositionIsDecoded) {
  // Lengths 1 to 24 with each position in turn make 300 placements, each tried with both bytes.
  for (std::size_t length = 1; length <= 24; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      // 7F has its high bit clear and E9 has it set, so a check of the high bit alone would miss
      // the first. A lone E9 is not valid UTF-8, so that list is read as Windows-1252.
      for (const char odd : {'\x7F', '\xE9'}) {
        Bytes line(length, 'a');
        line[at] = odd;
        WordListReader reader(line);
        std::string_view word;
        std::size_t columns = 0;
        ASSERT_TRUE(reader.nextWord(word, columns));
        Bytes expected(length, 'a');
        expected.replace(at, 1, odd == '\x7F' ? "\xEF\xBF\xBD" : "\xC3\xA9");
        EXPECT_EQ(word, expected) << length << ' ' << at;
        // Both replacements are one column wide, so the width stays at length although the word
        // grows by one or two bytes.
        EXPECT_EQ(columns, length);
      }
    }
  }
}

struct WordListCase {
  const char* name;
  Bytes bytes;
  bool isWordList;
};

TEST(IsWordListContent, FirstTwoLinesWithoutSpaces) {
  const WordListCase cases[] = {
      {"empty", "", true},
      {"one word", "abate", true},
      {"two words", "abate\naberrant\n", true},
      {"space in line 1", "ad hoc\nabate\n", false},
      {"space in line 2", "abate\nad hoc\n", false},
      {"space in line 3", "abate\naberrant\nad hoc\n", true},
      {"spaces at the ends", "  abate  \n\t aberrant \t\n", true},
      {"tab between words", "a\tb\nc\td\n", true},
      {"no-break space between words", "a\xA0" "b\na\xC2\xA0" "b\n", true},
      {"CR-only file is one line", "abate\raberrant\rad hoc\r", false},
      {"CR-only file of single words", "abate\raberrant\r", true},
      {"Ctrl-Z hides the rest", "abate\x1A ad hoc\n", true},
      {"blank line 1", "\nad hoc\n", false},
      {"UTF-16 with a space", utf16("abate\r\nad hoc\r\n", false), false},
      {"UTF-16 of single words", utf16("abate\r\naberrant\r\nad hoc\r\n", true), true},
      // U+4E20 is the bytes 20 4E in UTF-16 LE: not a space.
      {"UTF-16 unit holding byte 32", Bytes("\xFF\xFE" "a\0\x20\x4E" "b\0", 8), true},
      {"RTF header", "{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}\n", false},
      // Content that starts with {\rtf is a document, whatever its first two lines hold.
      {"RTF on one line", "{\\rtf1foobar}", false},
      {"RTF header and an empty line", "{\\rtf1\\ansi\\ansicpg1251\n\n{\\fonttbl{\\f0 Arial;}}x}", false},
      {"RTF after a byte-order mark and blanks", "\xEF\xBB\xBF \t\r\n{\\rtf1\\ansi\n}", false},
      {"RTF header cut short", "{\\rtf", false},
      {"RTF in the second line", "abate\n{\\rtf1}\n", true},
      {"no RTF header", "{\\rt\n{\\rtf1}\n", true},
  };
  for (const WordListCase& c : cases) EXPECT_EQ(isWordListContent(c.bytes), c.isWordList) << c.name;
}

}  // namespace
}  // namespace tavelin
