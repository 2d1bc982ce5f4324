/*
 * Pins down how a word list becomes the rows of a study sheet: four words to a row, the first
 * three padded to 20 columns, behind a margin that carries a label on certain rows. The same rows
 * are reached in several ways: as a vector of lines, as one joined text, row by row through a
 * callback or StudySheetBuilder, and through StudySheetStream, which takes the list in pieces.
 * Some tests compare with written-out rows and so hold the layout itself; others compare one way
 * with another and so hold them to the same result.
 */
#include "core/sheets/study_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "core/sheets/sheet_stream.h"
#include "core/text/text_decode.h"

namespace tavelin {
namespace {

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// "word1\nword2\n...wordN\n"
std::string numberedWords(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "word" + std::to_string(i) + "\n";
  return text;
}

// A line end goes between lines and none follows the last, which is the form studySheetText is
// held to.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

std::string readFile(const std::filesystem::path& path) {
  // Binary mode keeps CR, LF and byte 26 as they stand in the file. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct LabelCase {
  // Number of the row's first word, counted from 1, so it is one more than a multiple of 4.
  std::int64_t firstWord;
  // False for a row past the last word, which can still carry a label when the list ends on a full
  // row.
  bool hasFirstWord;
  const char* label;
};

TEST(SheetLabel, FollowsTheRowsFirstWord) {
  // A row is labelled with the multiple of 50 it holds: words 49 to 52 include 50, so 49 gives
  // 050. The first word of a block of 200 is labelled with its own number, as 201 is, but past the
  // first block only if that word exists. Multiples of 50 with six digits get no label, so 99997,
  // whose row holds 100000, gives an empty one, while 100001 starts a block and keeps its six
  // digits.
  const LabelCase cases[] = {
      {1, true, "001"},        {1, false, "001"},       {5, true, ""},
      {45, true, ""},          {49, true, "050"},       {49, false, "050"},
      {53, true, ""},          {97, true, "100"},       {101, true, ""},
      {149, true, "150"},      {197, true, "200"},      {197, false, "200"},
      {201, true, "201"},      {201, false, ""},        {205, true, ""},
      {249, true, "250"},      {397, true, "400"},      {401, true, "401"},
      {601, true, "601"},      {997, true, "1000"},     {1001, true, "1001"},
      {1001, false, ""},       {99949, true, "99950"},  {99997, true, ""},
      {100001, true, "100001"}, {100049, true, ""},     {100097, true, ""},
      {1000001, true, "1000001"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(sheetLabel(c.firstWord, c.hasFirstWord), c.label) << c.firstWord << ' ' << c.hasFirstWord;
  }
}

TEST(StudySheet, ThousandNumberedWords) {
  const std::vector<std::string> lines = studySheetLines(numberedWords(1000));
  ASSERT_EQ(lines.size(), 250u);

  const std::vector<std::string> first14 = {
      "   001   word1               word2               word3               word4",
      "         word5               word6               word7               word8",
      "         word9               word10              word11              word12",
      "         word13              word14              word15              word16",
      "         word17              word18              word19              word20",
      "         word21              word22              word23              word24",
      "         word25              word26              word27              word28",
      "         word29              word30              word31              word32",
      "         word33              word34              word35              word36",
      "         word37              word38              word39              word40",
      "         word41              word42              word43              word44",
      "         word45              word46              word47              word48",
      "   050   word49              word50              word51              word52",
      "         word53              word54              word55              word56",
  };
  for (std::size_t i = 0; i < first14.size(); ++i) EXPECT_EQ(lines[i], first14[i]) << i + 1;
  // The same row with its blanks counted: word1 is 5 columns wide and takes 15 blanks to reach 20.
  EXPECT_EQ(lines[0], "   001   word1" + spaces(15) + "word2" + spaces(15) + "word3" + spaces(15) +
                          "word4");

  const std::vector<std::string> around200 = {
      "         word193             word194             word195             word196",
      "   200   word197             word198             word199             word200",
      "   201   word201             word202             word203             word204",
      "         word205             word206             word207             word208",
      "         word209             word210             word211             word212",
  };
  // Index 48 is row 49, whose first word is 48 * 4 + 1 = 193.
  for (std::size_t i = 0; i < around200.size(); ++i) EXPECT_EQ(lines[48 + i], around200[i]) << 49 + i;

  EXPECT_EQ(lines[249], "   1000  word997" + spaces(13) + "word998" + spaces(13) + "word999" +
                            spaces(13) + "word1000");

  // Row numbers count from 1: word 50 is in row (50 - 1) / 4 + 1 = 13. Words 200 and 201 fall in
  // rows 50 and 51, so two rows in succession are labelled there.
  const std::vector<std::pair<std::size_t, std::string>> labelled = {
      {1, "001"},   {13, "050"},  {25, "100"},  {38, "150"},  {50, "200"},  {51, "201"},
      {63, "250"},  {75, "300"},  {88, "350"},  {100, "400"}, {101, "401"}, {113, "450"},
      {125, "500"}, {138, "550"}, {150, "600"}, {151, "601"}, {163, "650"}, {175, "700"},
      {188, "750"}, {200, "800"}, {201, "801"}, {213, "850"}, {225, "900"}, {238, "950"},
      {250, "1000"},
  };
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The label starts after three blanks, and five characters are enough for the longest one
    // here, 1000. On an unlabelled row find gives 0 and the label is empty.
    const std::string field = lines[i].substr(3, 5);
    const std::string label = field.substr(0, field.find(' '));
    if (!label.empty()) found.emplace_back(i + 1, label);
  }
  EXPECT_EQ(found, labelled);
}

TEST(StudySheet, NineLineList) {
  const std::string words =
      "abate\naberrant\n\nabscond\ninternationalization\nad hoc\n  zeal\t\nverisimilitudinously\nx\n";
  // internationalization has 20 letters and so meets the next word with no blank between. The
  // empty third line still takes a place in its row, and the single word of the last row is padded
  // although nothing follows it.
  const std::vector<std::string> expected = {
      "   001   abate               aberrant                                abscond",
      "         internationalizationad hoc              zeal                verisimilitudinously",
      "         x                   ",
  };
  EXPECT_EQ(studySheetLines(words), expected);
  EXPECT_EQ(studySheetText(words), joined(expected));
}

struct SheetCase {
  const char* name;
  std::string words;
  std::vector<std::string> lines;
};

TEST(StudySheet, SmallLists) {
  // The fourth word gets no padding, so the row ends at d.
  const std::string w4 = "   001   a" + spaces(19) + "b" + spaces(19) + "c" + spaces(19) + "d";
  // The label 001 is there even with no words, and a short last row pads each word it has, so one
  // line end gives 20 blanks. A fifth word that is empty or blank adds no second row, as that row
  // would have neither label nor text. Padding counts columns: three wide characters fill 6 and
  // take 14 blanks, and a combining mark fills none. Literals are split after an escape such as
  // \x1A where the next letter would be read as one more hex digit.
  const SheetCase cases[] = {
      {"empty file", "", {"   001   "}},
      {"Ctrl-Z first", "\x1A" "abate\n", {"   001   "}},
      {"one word", "abate", {"   001   abate" + spaces(15)}},
      {"four words", "a\nb\nc\nd\n", {w4}},
      {"fifth word empty", "a\nb\nc\nd\n\n", {w4}},
      {"fifth word blank", "a\nb\nc\nd\n \t \n", {w4}},
      {"four empty lines", "\n\n\n\n", {"   001   " + spaces(60)}},
      {"one line end", "\n", {"   001   " + spaces(20)}},
      {"last line without end", "a\nb\nc\nd", {w4}},
      {"extra empty line", "a\nb\n\n", {"   001   a" + spaces(19) + "b" + spaces(39)}},
      {"empty fourth word", "a\nb\nc\n\n", {"   001   a" + spaces(19) + "b" + spaces(19) + "c" + spaces(19)}},
      {"CR LF", "a\r\nb\r\nc\r\nd\r\n", {w4}},
      {"CR only", "a\rb\rc\rd\r", {"   001   abcd" + spaces(16)}},
      {"CR inside a line", "ab\rc\nd\n", {"   001   abc" + spaces(17) + "d" + spaces(19)}},
      {"Ctrl-Z in the middle", "a\nb\x1A" "c\nd\n", {"   001   a" + spaces(19) + "b" + spaces(19)}},
      {"blanks around words", " \ta b\t \n\x01x\x1F\n", {"   001   a b" + spaces(17) + "x" + spaces(19)}},
      {"20-byte words",
       "abcdefghijklmnopqrst\nABCDEFGHIJKLMNOPQRST\n01234567890123456789\nz\n",
       {"   001   abcdefghijklmnopqrstABCDEFGHIJKLMNOPQRST01234567890123456789z"}},
      {"longer words",
       "abcdefghijklmnopqrstu\n0123456789012345678\nx\n",
       {"   001   abcdefghijklmnopqrstu0123456789012345678 x" + spaces(19)}},
      {"wide characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\nx\n",
       {"   001   \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" + spaces(14) + "x" + spaces(19)}},
      {"combining mark", "cafe\xCC\x81\nx\n", {"   001   cafe\xCC\x81" + spaces(16) + "x" + spaces(19)}},
      {"tab inside", "a\tb\n", {"   001   a\tb" + spaces(17)}},
      {"NUL inside", std::string("a\0b\n", 4), {"   001   a\xEF\xBF\xBD" "b" + spaces(17)}},
  };
  for (const SheetCase& c : cases) EXPECT_EQ(studySheetLines(c.words), c.lines) << c.name;
}

struct TailCase {
  int words;
  std::size_t lineCount;
  std::string lastLine;
};

TEST(StudySheet, LastRow) {
  // A list that ends on a full row gets one more row when that row has a label of its own: after
  // 48 words the next would begin with 49 and shows 050, so there are 13 rows and not 12. After 44
  // words the next has no label, and after 200 the label 201 needs its word, so nothing is added.
  const TailCase cases[] = {
      {44, 11, "         word41              word42              word43              word44"},
      {48, 13, "   050   "},
      {49, 13, "   050   word49" + spaces(14)},
      {52, 13, "   050   word49              word50              word51              word52"},
      {96, 25, "   100   "},
      {148, 38, "   150   "},
      {196, 50, "   200   "},
      {200, 50, "   200   word197             word198             word199             word200"},
      {201, 51, "   201   word201" + spaces(13)},
      {248, 63, "   250   "},
      {296, 75, "   300   "},
  };
  for (const TailCase& c : cases) {
    const std::vector<std::string> lines = studySheetLines(numberedWords(c.words));
    // Stops on a wrong count, since back() below needs at least one line.
    ASSERT_EQ(lines.size(), c.lineCount) << c.words;
    EXPECT_EQ(lines.back(), c.lastLine) << c.words;
  }
}

TEST(StudySheet, LabelsPastOneHundredThousand) {
  const std::vector<std::string> lines = studySheetLines(numberedWords(100052));
  ASSERT_EQ(lines.size(), 25013u);
  // Row k, counted from 0, starts with word 4k + 1, so word 99949 is in row 99948 / 4 = 24987.
  const auto rowOf = [&](int firstWord) { return lines[static_cast<std::size_t>(firstWord - 1) / 4]; };
  EXPECT_EQ(rowOf(99949), "   99950 word99949" + spaces(11) + "word99950" + spaces(11) + "word99951" +
                              spaces(11) + "word99952");
  // This row holds word 100000, whose six-digit label is left out.
  EXPECT_EQ(rowOf(99997).substr(0, 18), "         word99997");
  // Six digits fill the margin, so one blank is added behind them and the words of this row start
  // a column later than those of other rows.
  EXPECT_EQ(rowOf(100001).substr(0, 20), "   100001 word100001");
  EXPECT_EQ(rowOf(100001).find("word100001"), 10u);  // column 11
  EXPECT_EQ(rowOf(100049).substr(0, 19), "         word100049");
}

TEST(StudySheet, TextIsTheLinesJoined) {
  // 0 and 48 end in a row with only a label, 1, 201 and 1003 in a short row, and 4 in a full one.
  for (int count : {0, 1, 4, 48, 201, 1003}) {
    const std::string words = numberedWords(count);
    EXPECT_EQ(studySheetText(words), joined(studySheetLines(words))) << count;
  }
}

TEST(StudySheet, BuilderReportsRowsAsTheyComplete) {
  StudySheetBuilder builder;
  // addWord returns true when its word fills the row, and row() is then read before the next word
  // is added.
  EXPECT_FALSE(builder.addWord("a", 1));
  EXPECT_FALSE(builder.addWord("b", 1));
  EXPECT_FALSE(builder.addWord("c", 1));
  ASSERT_TRUE(builder.addWord("d", 1));
  EXPECT_EQ(builder.row(), "   001   a" + spaces(19) + "b" + spaces(19) + "c" + spaces(19) + "d");
  // The given width decides the padding, not the byte count.
  EXPECT_FALSE(builder.addWord("\xE4\xB8\x80", 2));
  // One word is waiting in an unfilled row, so finish returns true and row() gives that short row.
  ASSERT_TRUE(builder.finish());
  EXPECT_EQ(builder.row(), "         \xE4\xB8\x80" + spaces(18));
  EXPECT_EQ(builder.wordCount(), 5);
}

// What any input must give: UTF-8 lines that the editor and an RTF file take
// as they are, and no more rows than the words allow.
void expectSafeSheet(const std::string& input, const char* name) {
  const std::vector<std::string> lines = studySheetLines(input);
  std::size_t lineEnds = 0;
  for (char c : input) lineEnds += (c == '\n');
  // Each line end can close one word and the bytes behind the last can hold one more; the final +
  // 1 allows for a short or label-only row. 48 words with their line ends give 49 / 4 + 1 = 13,
  // which is exactly their row count.
  EXPECT_LE(lines.size(), (lineEnds + 1) / 4 + 1) << name;
  // A failed ASSERT leaves only this function, so the caller still goes on to its next input.
  ASSERT_FALSE(lines.empty()) << name;
  for (const std::string& line : lines) {
    ASSERT_TRUE(isValidUtf8(line)) << name;
    for (char c : line) {
      // Where char is signed, bytes from 0x80 up are negative and would fail the comparison with
      // 0x20.
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 0x20 || b == '\t') << name << ": control byte " << int(b);
      ASSERT_NE(b, 0x7F) << name;
    }
  }
  EXPECT_EQ(studySheetText(input), joined(lines)) << name;
}

TEST(StudySheet, AnyBytesConvert) {
  // mt19937 gives the same sequence for the same seed, so a failure can be repeated.
  std::mt19937 random(20240611);
  std::string randomBytes(1 << 20, '\0');
  for (char& c : randomBytes) c = static_cast<char>(random() & 0xFF);
  std::string everyByte;
  for (int round = 0; round < 8; ++round) {
    for (int b = 0; b < 256; ++b) {
      // Byte 26 is Ctrl-Z and would end the list, hiding the bytes behind it.
      if (b != 26) everyByte += static_cast<char>(b);
      if (b % 7 == 0) everyByte += '\n';
    }
  }
  // Without LF and byte 26, the 1,048,576 bytes form one line that is read to its end.
  std::string fewLineEnds = randomBytes;
  for (char& c : fewLineEnds) {
    if (c == '\n' || c == 26) c = 'n';
  }

  // About one random byte in 256 is a 26, so this list is likely to end early; fewLineEnds below
  // covers the whole length.
  expectSafeSheet(randomBytes, "random bytes");
  expectSafeSheet(std::string(4096, '\0'), "NUL bytes");
  expectSafeSheet(everyByte, "every byte");
  expectSafeSheet("\xC3\n\xE2\x82\n\xF0\x9F\x98\n\xED\xA0\x80\n\xC0\xAF\n", "cut and bad UTF-8");
  expectSafeSheet("\xEF\xBB\xBF" "ok\n\xFF\xFE\n", "UTF-8 mark with bad bytes");
  // The length is given because the literal holds NUL bytes. After the mark come the unit D800
  // with no partner, a NUL unit and half a unit.
  expectSafeSheet(std::string("\xFF\xFE\x00\xD8\x00\x00\x41", 7), "UTF-16 lone surrogate and odd byte");
  expectSafeSheet("\xE2\x80\xA8\n\xE2\x80\xA9\n\xEF\xB7\x90\n\xEF\xBF\xBC\n\xC2\x85\n",
                  "line and paragraph separators");
  expectSafeSheet(fewLineEnds, "one long line of random bytes");
}

TEST(StudySheet, TenMillionLines) {
  std::string words;
  words.reserve(20'000'000);
  for (int i = 0; i < 10'000'000; ++i) words += "x\n";
  std::size_t rows = 0;
  std::string lastRow;
  std::string blockRow;
  // Just a count and two rows are kept, so the 2.5 million rows are not held in memory together.
  forEachStudySheetRow(words, [&](std::string_view row) {
    ++rows;
    // 9,999,801 = 49,999 * 200 + 1 starts a block of 200 and is labelled; the formula gives its
    // row, 2,499,951.
    if (rows == (9'999'801 - 1) / 4 + 1) blockRow = row;
    lastRow = row;
  });
  EXPECT_EQ(rows, 2'500'000u);
  const std::string filled = "x" + spaces(19);
  EXPECT_EQ(blockRow, "   9999801 " + filled + filled + filled + "x");
  // The last row holds word 10,000,000, a multiple of 50 too long to be labelled, so its margin is
  // blank.
  EXPECT_EQ(lastRow, spaces(9) + filled + filled + filled + "x");
}

TEST(StudySheet, LinesHaveNoLengthLimit) {
  const std::string word(10'000'000, 'q');
  const std::vector<std::string> lines = studySheetLines(word + "\n");
  ASSERT_EQ(lines.size(), 1u);
  // A word wider than 20 columns is neither cut nor padded.
  EXPECT_EQ(lines[0], "   001   " + word);
}

// tests/data/sheets/<case>/words.txt converts to sheet.txt, one line per sheet row.
TEST(StudySheet, Fixtures) {
  const std::filesystem::path root = std::filesystem::path(TAVELIN_TEST_DATA) / "sheets";
  std::size_t checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const std::string words = readFile(entry.path() / "words.txt");
    std::string sheet;
    for (const std::string& line : studySheetLines(words)) sheet += line + "\n";
    EXPECT_EQ(sheet, readFile(entry.path() / "sheet.txt")) << entry.path().filename();
    ++checked;
  }
  // A folder without cases would otherwise pass with nothing compared.
  EXPECT_GT(checked, 0u);
}

std::vector<std::string> streamedLines(std::string_view list, std::size_t pieceBytes) {
  std::vector<std::string> lines;
  StudySheetStream stream([&](std::string_view row) { lines.emplace_back(row); });
  // substr stops at the end of the list, so the last piece may be shorter. An empty list makes no
  // add at all, and finish alone must give its one row.
  for (std::size_t at = 0; at < list.size(); at += pieceBytes) stream.add(list.substr(at, pieceBytes));
  stream.finish();
  return lines;
}

// A list read a piece at a time, cut anywhere, gives the rows of the whole
// list: byte-order marks, Ctrl-Z, CR LF and the encoding told from all bytes.
TEST(StudySheet, AListInPiecesGivesTheRowsOfTheWholeList) {
  // EF BB is a UTF-8 mark without its third byte, so the stream cannot tell that it is no mark
  // until finish is called.
  std::vector<std::pair<std::string, std::string>> lists = {
      {"empty", ""},
      {"one word, no line end", "abate"},
      {"line ends after the last", "abate\n\n"},
      {"cr lf", "abate\r\nzeal\r\n \r\ncat\r\r\ndog"},
      {"utf-8 late", numberedWords(30) + "caf\xC3\xA9\nzeal\n"},
      // One bad byte near the end makes every word Windows-1252, the early ones too.
      {"windows-1252 late", numberedWords(30) + "caf\xC3\xA9\nna\xEFve\n"},
      {"utf-8 mark, then a bad byte", "\xEF\xBB\xBF" "caf\xC3\xA9\nna\xEFve\n"},
      {"short of a mark", "\xEF\xBB"},
      {"ctrl-z ends it", "abate\nzeal\x1A" "caf\xE9\nmore\n"},
      {"ctrl-z in the mark's place", "\xEF\x1A\xBF" "abate\n"},
      // In UTF-16 the byte 26 is no Ctrl-Z: here it is half of U+041A.
      {"utf-16 le", std::string("\xFF\xFE" "a\0\x1A\x04\n\0z\0e\0a\0l\0\r\0\n\0", 20)},
      {"utf-16 be", std::string("\xFE\xFF\0a\0b\0\n\0c", 10)},
      {"mark alone", "\xFF\xFE"},
  };
  const std::filesystem::path root = std::filesystem::path(TAVELIN_TEST_DATA) / "sheets";
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.is_directory()) lists.emplace_back(entry.path().filename(), readFile(entry.path() / "words.txt"));
  for (const auto& [name, list] : lists) {
    const std::vector<std::string> whole = studySheetLines(list);
    // Pieces of one byte split each mark, CR LF pair and multi-byte character, while size() + 1
    // hands over a whole list in one add.
    for (std::size_t pieceBytes : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(64),
                                   list.size() + 1})
      EXPECT_EQ(streamedLines(list, pieceBytes), whole) << name << ", pieces of " << pieceBytes;
  }
}

}  // namespace
}  // namespace tavelin
