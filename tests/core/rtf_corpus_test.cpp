// Real-world RTF files from many producers: every one loads, and the words we read are the
// words LibreOffice reads, but for the files listed with the reason we differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/text/code_pages.h"
#include "core/rtf/rtf_reader.h"
#include "core/sheets/word_list.h"

namespace tavelin {
namespace {

namespace fs = std::filesystem;

// Checks the RTF reader against a folder of sample files and against the text LibreOffice gave for
// them, kept beside them under "read-by". One test walks the folder itself and loads what it
// finds. Others take their files from the manifest, and kDiffer removes from the comparison the
// files with a known reason to differ. Both sides go through words(), which cuts UTF-8 text into
// runs of letters and digits, so spacing and punctuation count only as breaks between words. The
// first word that differs is reported with its neighbours.
const fs::path kCorpus = TAVELIN_CORPUS_DIR;

// Why a file's words legitimately differ from LibreOffice's.
const char* const kList =
    "LibreOffice numbers the list itself; we show the list text the file stores";
const char* const kField =
    "LibreOffice computes the fields (dates, page references, formulas, document properties, STYLEREF) instead of showing their stored results";
// Digits are word characters in wordChar, so a note mark with another number is enough to make the
// two word lists unequal.
const char* const kNote =
    "LibreOffice numbers notes by the document's note settings (restarts, roman endnotes); we count the marks";
const char* const kAfter =
    "the text after the last row has no \\pard, so LibreOffice keeps it in an unfinished row and drops it; we keep it";
const char* const kFrame =
    "the drop cap sits in a frame, which LibreOffice's text export leaves out";
const char* const kNothing =
    "LibreOffice loads nothing from this file; we read its text";
const char* const kUpr =
    "LibreOffice shows both the ANSI and the Unicode part of \\upr; we show the Unicode part, as \\ud asks";
const char* const kInfo =
    "LibreOffice shows the result of a field inside the document information (\\info), which is not text";
const char* const kMath =
    "LibreOffice shows the text of Office Math property groups; we skip math";
const char* const kForm =
    "LibreOffice turns the drop-down form field into a control without text";
const char* const kUtf8 =
    "LibreOffice ignores \\cpg65001 and shows the UTF-8 bytes as Windows-1252";
// The separator decides the word count: cells "a" and "b" run together read as the one word "ab",
// while a tab between them gives two words.
const char* const kCells =
    "cells without a row: LibreOffice runs them together, we separate them with a tab";
const char* const kDraw =
    "LibreOffice shows stray text from a drawing object's properties instead of its text box";
const char* const kListname =
    "LibreOffice shows a bullet and a field from the list table's list name";
const char* const kPardcell =
    "each cell starts with \\pard\\intbl: LibreOffice keeps only the first cell of each row";
const char* const kTextBox =
    "LibreOffice's text export leaves out the text of text boxes; we show it where the box stands";
// wordChar rejects private-use codes, so such a character vanishes from LibreOffice's words, while
// the Greek letter we read stays in ours.
const char* const kSymbolFace =
    "LibreOffice keeps a Symbol-font character as its private-use code; we read it as the Greek letter or sign it draws";

// Files whose words legitimately differ from LibreOffice's, with the reason.
const std::map<std::string, std::string> kDiffer = {
    {"AbiWord+abiword-testsuite/_history/impexp/abw/7268-Vexi.abw.exp.raw.rtf",
     kList},
    {"AbiWord+abiword-testsuite/_history/impexp/abw/raw-ABI-2-4-0-STABLE/dbk_corner_cases_general.abw.exp.raw.rtf",
     kField},
    {"AbiWord+abiword-testsuite/_history/impexp/abw/raw-HEAD/dbk_corner_cases_general.abw.exp.raw.rtf",
     kField},
    {"AbiWord+abiword-testsuite/impexp/abw/raw-ABI-2-6-0-STABLE/7268-Vexi.abw.exp.raw.rtf",
     kList},
    {"AbiWord+abiword-testsuite/impexp/abw/raw-ABI-2-6-0-STABLE/dbk_corner_cases_general.abw.exp.raw.rtf",
     kField},
    {"AbiWord+abiword-testsuite/impexp/abw/raw-trunk/7268-Vexi.abw.exp.raw.rtf",
     kList},
    {"AbiWord+abiword-testsuite/impexp/rtf/RTF-Spec-1.5.rtf",
     kField},
    {"AbiWord+abiword-testsuite/impexp/rtf/guadec-4.rtf",
     kNote},
    {"AbiWord+abiword-testsuite/impexp/rtf/guadec-5.rtf",
     kList},
    {"alizzycraft+open-rtf-converter/fixtures/carried-table-row-definitions-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/document-property-fields-passive.rtf",
     kInfo},
    {"alizzycraft+open-rtf-converter/fixtures/environment-layout-clock-fields-passive.rtf",
     kField},
    {"alizzycraft+open-rtf-converter/fixtures/floating-table-positioning.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/font-template-metadata-passive.rtf",
     kInfo},
    {"alizzycraft+open-rtf-converter/fixtures/framed-drop-cap-facing-alignment-passive.rtf",
     kFrame},
    {"alizzycraft+open-rtf-converter/fixtures/framed-drop-cap-natural-pagination-passive.rtf",
     kFrame},
    {"alizzycraft+open-rtf-converter/fixtures/framed-drop-cap-negative-positioning-passive.rtf",
     kFrame},
    {"alizzycraft+open-rtf-converter/fixtures/framed-drop-cap-positioning-passive.rtf",
     kFrame},
    {"alizzycraft+open-rtf-converter/fixtures/framed-drop-cap-signed-dimensions-passive.rtf",
     kFrame},
    {"alizzycraft+open-rtf-converter/fixtures/info-custom-docvariable-fields-passive.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fixtures/legacy-textbox-passive.rtf",
     kDraw},
    {"alizzycraft+open-rtf-converter/fixtures/nested-table-flatten-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/no-wrap-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/note-restart-numbering-passive.rtf",
     kNote},
    {"alizzycraft+open-rtf-converter/fixtures/office-math-flow-passive.rtf",
     kMath},
    {"alizzycraft+open-rtf-converter/fixtures/office-math-structures-passive.rtf",
     kMath},
    {"alizzycraft+open-rtf-converter/fixtures/shading-patterns-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/shape-z-order-text-passive.rtf",
     kTextBox},
    {"alizzycraft+open-rtf-converter/fixtures/structural-metadata-passive.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fixtures/styleref-multilevel-passive.rtf",
     kField},
    {"alizzycraft+open-rtf-converter/fixtures/styleref-resultless-passive.rtf",
     kField},
    {"alizzycraft+open-rtf-converter/fixtures/table-cell-vertical-align-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/table-row-keep-follow-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/table-spacing-autofit-passive.rtf",
     kAfter},
    {"alizzycraft+open-rtf-converter/fixtures/windows-bitmap.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fuzz/corpus/rtf_lexer/malformed-boundaries.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fuzz/corpus/rtf_lexer/oversized-control.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fuzz/corpus/rtf_parser/malformed-hex-and-bin.rtf",
     kNothing},
    {"alizzycraft+open-rtf-converter/fuzz/corpus/rtf_to_pdf_passive/listname-metadata-smuggling.rtf",
     kListname},
    {"apache+tika/tika-parsers/tika-parsers-standard/tika-parsers-standard-modules/tika-parser-microsoft-module/src/test/resources/test-documents/testRTFTableCellSeparation2.rtf",
     kCells},
    {"apache+tika/tika-parsers/tika-parsers-standard/tika-parsers-standard-modules/tika-parser-microsoft-module/src/test/resources/test-documents/testRTFVarious.rtf",
     kTextBox},
    {"c00kiemon5ter+rtf2latex2e/test/RtfInterpreterTest_2.rtf",
     kUpr},
    {"c00kiemon5ter+rtf2latex2e/test/RtfInterpreterTest_20.rtf",
     kUpr},
    {"c00kiemon5ter+rtf2latex2e/test/test.rtf",
     kSymbolFace},
    {"decalage2+oletools/tests/test-data/rtfobj/issue_251.rtf",
     kNothing},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/Test01.rtf",
     kUpr},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/phprtflite/footnotes.rtf",
     kNote},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/phprtflite/formfields.rtf",
     kForm},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/rtf2xml/fields_simple_format_switch.rtf",
     kField},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/rtf2xml/old3_from_web.rtf",
     kList},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/rtf2xml/outline_list.rtf",
     kList},
    {"erdomke+RtfPipe/RtfPipe.Tests/Files/rtf2xml/symbol.rtf",
     kSymbolFace},
    {"erdomke+RtfPipe/_history/InterpreterTests/RtfInterpreterTest/RtfInterpreterTest_2.rtf",
     kUpr},
    {"erdomke+RtfPipe/_history/InterpreterTests/RtfInterpreterTest/writer.rtf",
     kNothing},
    {"erdomke+RtfPipe/_history/RtfPipe.Tests/Files/Formatting.rtf",
     kUpr},
    {"jgm+pandoc/test/rtf/list_complex.rtf",
     kList},
    {"jgm+pandoc/test/rtf/list_legacy.rtf",
     kList},
    {"jgm+pandoc/test/rtf/table_nested_malformed_itap.rtf",
     kNothing},
    {"jgm+pandoc/test/rtf/table_simple.rtf",
     kPardcell},
    {"joniles+rtfparserkit/src/test/resources/com/rtfparserkit/parser/standard/data/testJapaneseUtf8Encoding.rtf",
     kUtf8},
    {"joshy+striprtf/tests/rtf/issue_63.rtf",
     kList},
    {"nissl-lab+toxy/Toxy.Test/testdata/RTF/Text box.rtf",
     kTextBox},
};

// Binary mode keeps the bytes as stored, so offsets reported by the reader can be held against the
// size. A file that cannot be opened gives an empty string, not an error.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Decodes leniently, so that any bytes give some sequence: the lead byte alone sets the length,
// and the bytes after it are not checked to be continuation bytes. A stray byte from 0x80 to 0xBF
// counts as one unit and becomes U+FFFD.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text falls back to one byte, which keeps the inner loop
    // inside the string; that byte then becomes U+FFFD.
    if (i + std::size_t(len) > s.size()) len = 1;
    // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC, the euro sign.
    char32_t c = len == 1 ? b : char32_t(b & (0x7F >> len));
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3F);
    out.push_back(len == 1 && b >= 0x80 ? 0xFFFD : c);
    i += std::size_t(len);
  }
  return out;
}

// Characters that join the letters around them: soft hyphen, zero-width joiners and marks.
bool ignorable(char32_t c) {
  // words() asks this before wordChar, so these neither end a word nor enter it: "co", U+00AD,
  // "op" reads as "coop". Without it the soft hyphen would split the word, and U+FEFF at the start
  // of a text would stick to its first word.
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

// Letters and digits of any script, broadly: everything but ASCII non-alphanumerics,
// spaces, punctuation and symbol blocks, private use and specials.
bool wordChar(char32_t c) {
  // Setting bit 0x20 folds capitals onto small letters, 0x41 to 0x61. The neighbours stay outside
  // the range: "@" becomes 0x60 and "[" becomes 0x7B.
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  // In this stretch only the two ordinal signs and the micro sign count as letters; the rest, the
  // no-break space included, ends a word.
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;
  // The multiplication and division signs sit in the middle of the accented Latin letters and have
  // to be taken out singly.
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, currency, arrows, math, shapes
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xE000 && c <= 0xF8FF) return false;  // private use (symbol fonts)
  if (c >= 0xFE30 && c <= 0xFE6F) return false;
  // Takes out only the fullwidth punctuation around the fullwidth digits and letters, which remain
  // word characters.
  if ((c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
      (c >= 0xFF5B && c <= 0xFF65))
    return false;
  // This range holds U+FFFD, so bytes that codePoints could not decode act as separators and never
  // appear in a word.
  if (c >= 0xFFF0 && c <= 0xFFFF) return false;
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji and pictographs
  // Whatever is not excluded above counts as a letter, combining marks included. Nothing is
  // normalised, so an accented letter in one code point differs from the same letter followed by a
  // combining accent.
  return true;
}

// Order, case and repeats are kept, since the comparison is of whole sequences. "don't 3.5" gives
// don, t, 3 and 5. Text without a word character gives an empty list.
std::vector<std::u32string> words(std::string_view text) {
  std::vector<std::u32string> out;
  std::u32string cur;
  for (char32_t c : codePoints(text)) {
    if (ignorable(c)) continue;
    if (wordChar(c)) {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(std::move(cur));
      // A moved-from string is valid but its content is unspecified, so it must be emptied before
      // the next word is collected.
      cur.clear();
    }
  }
  // The last word has no separator after it to push it out.
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// Turns a word back into bytes for the failure message, the reverse of codePoints: 0x20AC becomes
// E2 82 AC.
std::string utf8(const std::u32string& w) {
  std::string s;
  for (char32_t c : w) {
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18));
      s += char(0x80 | ((c >> 12) & 0x3F));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

// Shows up to six words before the position, the word itself in brackets and up to seven after it:
// position 10 shows words 4 to 17. When one list is the beginning of the other, the position
// equals the shorter one's size, and its last words appear without brackets.
std::string around(const std::vector<std::u32string>& ws, std::size_t at) {
  std::string s;
  // The positions are unsigned, so subtracting near the start would wrap round to a huge number.
  const std::size_t from = at > 6 ? at - 6 : 0;
  for (std::size_t i = from; i < ws.size() && i < at + 8; ++i) {
    if (i == at) s += '[';
    s += utf8(ws[i]);
    if (i == at) s += ']';
    s += ' ';
  }
  return s;
}

// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
std::string asPlainText(const std::string& bytes) {
  std::size_t i = 0;
  bool valid = true;
  while (i < bytes.size() && valid) {
    // The call below moves i past the character, so its start is kept for looking at the bytes
    // again.
    const std::size_t at = i;
    // A replacement character means failure only if the text does not itself contain one, spelled
    // EF BF BD.
    if (nextUtf8(bytes, i) == kReplacementChar && bytes.compare(at, 3, "\xEF\xBF\xBD") != 0) valid = false;
  }
  // The choice is for the whole text: one invalid sequence anywhere sends all of it through the
  // code page.
  return valid ? bytes : decodeCodePage(bytes, kCodePageWindowsLatin1);
}

struct Entry {
  std::string path, producer, libreoffice, pandoc, agreement, features;
};

// Columns are taken by position, and the third is passed over. A manifest that cannot be opened
// gives an empty list, which the tests using it reject before their loops.
std::vector<Entry> manifest() {
  std::vector<Entry> out;
  std::ifstream f(kCorpus / "manifest.tsv");
  std::string line;
  std::getline(f, line);  // header
  while (std::getline(f, line)) {
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    // Splitting at tabs yields no column after a final tab, so a row with an empty seventh column
    // arrives with six. Such a row is kept, with empty features.
    if (cols.size() < 6) continue;
    out.push_back({cols[0], cols[1], cols[3], cols[4], cols[5], cols.size() > 6 ? cols[6] : ""});
  }
  return out;
}

class Corpus : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the directory iterator, which throws on
    // a missing directory, is never reached.
    if (!fs::is_directory(kCorpus / "files")) GTEST_SKIP() << "no corpus at " << kCorpus;
  }
};

// Goes by the directory and not the manifest, so a file without a manifest row is loaded too.
TEST_F(Corpus, EveryFileLoads) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(kCorpus / "files")) {
    if (!e.is_regular_file()) continue;
    ++files;
    SCOPED_TRACE(e.path().string());
    const std::string bytes = slurp(e.path());
    RtfReadResult r = readRtf(bytes);
    // Refusing a file is an accepted outcome here; a file that is taken as RTF, even with an
    // error, must give at least one paragraph and an error offset no greater than its size.
    if (r.status != RtfStatus::NotRtf) {
      EXPECT_FALSE(r.document.paragraphs.empty());
      EXPECT_LE(r.errorOffset, bytes.size());
    }
  }
  // An empty directory would otherwise pass without testing anything.
  EXPECT_GT(files, 0);
}

TEST_F(Corpus, WordsMatchLibreOffice) {
  const std::vector<Entry> entries = manifest();
  ASSERT_FALSE(entries.empty());
  int compared = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.path);
    const std::string bytes = slurp(kCorpus / "files" / e.path);
    RtfReadResult r = readRtf(bytes);
    // rfind from position 0 tests for a prefix, so the producer column may say more after these
    // words. The check stands before the skip below and so holds for the files in kDiffer as well.
    if (e.producer.rfind("not RTF", 0) == 0) {
      EXPECT_EQ(r.status, RtfStatus::NotRtf);
    }
    if (e.libreoffice != "ok" || kDiffer.count(e.path)) continue;
    // What we do not take for RTF the program loads as plain text, as LibreOffice does.
    const auto ours = words(r.status == RtfStatus::NotRtf ? asPlainText(bytes) : plainText(r.document));
    // The suffix is added to the full name: "a.rtf" has its text in "a.rtf.txt".
    const auto theirs = words(slurp(kCorpus / "read-by" / "libreoffice" / (e.path + ".txt")));
    ++compared;
    if (ours == theirs) continue;
    std::size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    // This failure does not end the test, so one run reports every file that differs. The index
    // can equal the size of the shorter list.
    ADD_FAILURE() << e.path << " (" << e.producer << ", peers " << e.agreement << "): " << ours.size()
                  << " words, LibreOffice " << theirs.size() << "; first difference at word " << i
                  << "\n  ours:        " << around(ours, i) << "\n  LibreOffice: " << around(theirs, i);
  }
  // Fails if the filters above left no file to compare.
  EXPECT_GT(compared, 0);
}

// An RTF file opens as the document it holds, never as a study sheet of its source. Files
// without the header (such as "foobar" or "/{\rtf1") are text, and take the word-list test.
TEST_F(Corpus, NoRtfFileIsAWordList) {
  const std::vector<Entry> entries = manifest();
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    if (e.features.find("no-rtf-header") != std::string::npos) continue;
    EXPECT_FALSE(isWordListContent(slurp(kCorpus / "files" / e.path))) << e.path;
  }
}

// The keys must equal the manifest's paths letter for letter to take effect, so an entry left
// behind by a renamed or removed file shows up here.
TEST_F(Corpus, ExceptionsNameRealFiles) {
  for (const auto& [path, reason] : kDiffer) {
    EXPECT_TRUE(fs::is_regular_file(kCorpus / "files" / path)) << path;
    EXPECT_FALSE(reason.empty()) << path;
  }
}

}  // namespace
}  // namespace tavelin
