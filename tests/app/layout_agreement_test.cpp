// The editor counts most paragraphs' lines from the advances of their
// characters, as Qt's line breaking would add them up, without laying them out
// (incremental_layout.h): a bet on Qt's internals that a new Qt can lose
// without a sound, showing wrong line numbers. Real files and study sheets,
// opened through the window, must have at several window widths in every
// paragraph the lines Qt's own layout gives it in a copy of the document.
#include "app/editor/layout_agreement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <iterator>
#include <random>
#include <string>

#include "core/text/words.h"
#include "window_fixture.h"

namespace tavelin::testing {
namespace {

// From a phone's width to a wide window: a sheet's rows take three lines, two
// or one, and its columns cross the edge at different words.
constexpr int kWidths[] = {320, 450, 610, 790, 1000};

class LinesLikeQts : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // F3 and F4, as for studying beside other windows: without the tool bar
    // and the status bar the window narrows to the narrowest width here.
    window->ViewToolBar->trigger();
    window->ViewStatusBar->trigger();
  }
  // Every paragraph's lines against Qt's layout of a copy, at each width.
  // Returns the most paragraphs counted from advances at any one width.
  int expectLinesAtEveryWidth(const std::string& what) {
    int counted = 0;
    for (const int width : kWidths) {
      window->resize(width, 400);
      QApplication::processEvents();
      const LineAgreement a = compareLineCounts(*window->Editor);
      const QTextDocument* d = window->Editor->document();
      const std::string where =
          what + ", window " + std::to_string(width) + " (page " + std::to_string(int(d->pageSize().width())) + ")";
      constexpr size_t kShown = 5;
      for (size_t k = 0; k < a.differences.size() && k < kShown; ++k) {
        const LineAgreement::Difference& e = a.differences[k];
        ADD_FAILURE() << where << ", paragraph " << e.paragraph << ": " << e.ours << " lines, Qt's layout " << e.qts
                      << ": \"" << d->findBlockByNumber(e.paragraph).text().left(100).toStdString() << '"';
      }
      if (a.differences.size() > kShown)
        ADD_FAILURE() << where << ": " << a.differences.size() << " of " << a.paragraphs << " paragraphs differ";
      counted = std::max(counted, a.counted);
    }
    return counted;
  }
};

// Real files of many writers, prose and tables, Chinese, Japanese and Hebrew,
// long paragraphs and long documents.
const char* const kCorpusSample[] = {
    "kota7+striprtf/tests/testthat/big-with-table.rtf",               // AbiWord: short lines of letters and digits
    "kota7+striprtf/_history/tests/testthat/test4.rtf",               // Word, a Chinese code page
    "erdomke+RtfPipe/RtfPipe.Tests/Files/rtf2xml/old3_from_web.rtf",  // WordPad, 900 paragraphs
    "generated/pandoc/testsuite-txt.rtf",                             // pandoc
    "c00kiemon5ter+rtf2latex2e/test/rtf.rtf",                         // classic Mac OS
    "AbiWord+abiword-testsuite/impexp/abw/raw-ABI-2-6-0-STABLE/7081-genealogy.abw.exp.raw.rtf",
    "erdomke+RtfPipe/RtfPipe.Tests/Files/Issue51.rtf",                 // Sub Systems TE Edit
    "tbluemel+rtf.js/samples/04_rtf_imports/data/HOMEAUDIOMETER.RTF",  // tables
    "c00kiemon5ter+rtf2latex2e/test/RtfInterpreterTest_14.rtf",        // TextEdit
    "joshy+striprtf/tests/rtf/issue_15.rtf",                           // TX Text Control
    "joshy+striprtf/tests/rtf/bytes.rtf",                              // the rich edit control
    "joshy+striprtf/tests/rtf/issue_29_good.rtf",                      // Word, 850 paragraphs
    "joshy+striprtf/tests/rtf/test_line_breaks_google_docs.rtf",       // Google Docs
    "nissl-lab+toxy/Toxy.Test/testdata/RTF/htmlrtf1.rtf",              // Outlook, a paragraph of 60 lines
    "d0rianb+rtf-parser/resources/tests/file-sample_500kB.rtf",        // LibreOffice, long paragraphs
    "kota7+striprtf/inst/extdata/amenimo.rtf",                         // Japanese verse
    "c00kiemon5ter+rtf2latex2e/test/RtfInterpreterTest_13.rtf",        // WordPad, Chinese
    "apache+tika/tika-parsers/tika-parsers-standard/tika-parsers-standard-modules/"
    "tika-parser-microsoft-module/src/test/resources/test-documents/testRTFJapanese.rtf",  // OpenOffice
    "generated/libreoffice/cjk-vocab.rtf",                   // GRE words with Chinese and Japanese
    "AbiWord+abiword-testsuite/impexp/rtf/6337-Hebrew.rtf",  // right to left
};

TEST_F(LinesLikeQts, InRealFilesAtEveryWidth) {
  const QDir root(QStringLiteral(TAVELIN_CORPUS_DIR "/files"));
  if (!root.exists()) GTEST_SKIP() << "no corpus at " << root.path().toStdString();
  int counted = 0;
  for (const char* name : kCorpusSample) {
    const QString file = root.filePath(QString::fromUtf8(name));
    if (!QFileInfo(file).isFile()) {
      ADD_FAILURE() << "the corpus has no " << name;
      continue;
    }
    DialogAnswers none;  // an RTF file opens without a question
    window->OpenDocument(file);
    counted += expectLinesAtEveryWidth(name);
  }
  // Without paragraphs counted from advances nothing here would put the counting to the test.
  EXPECT_GT(counted, 0) << "no paragraph of the sample was counted from advances";
}

// 600 words of one to some 60 letters, made of pieces of every kind the
// counting treats apart: capitals that kern (AV, To, Wa), letters that fonts
// join (fi, ffl), letters that reach past their advance (f, y), narrow and
// wide letters, digits, now and then a hyphen; some wider than a narrow
// window's line. Random, so that the edge falls at every kind of place in the
// rows, but the same on every run.
QByteArray wordList() {
  static const char* const pieces[] = {"a",     "I",     "ox",  "Av", "To", "Wa",   "Ty",  "LT",   "fi",
                                       "ffl",   "fj",    "ly",  "qu", "mm", "ii",   "rn",  "Yo",   "W",
                                       "staff", "jiffy", "elf", "7",  "42", "zeal", "ate", "abate"};
  std::minstd_rand random(2024);  // the same numbers from every standard library
  QByteArray list;
  for (int i = 0; i < 600; ++i) {
    const bool longer = random() % 4 == 0;
    const int count = 1 + int(random() % (longer ? 16 : 5));
    for (int k = 0; k < count; ++k) {
      if (k > 0 && random() % 60 == 0) list += '-';
      list += pieces[random() % std::size(pieces)];
    }
    list += '\n';
  }
  return list;
}

TEST_F(LinesLikeQts, InStudySheetsMarkedItalicAndInTheCbtFace) {
  const QString list = write("words.txt", wordList());
  const auto markByF7 = [this] {
    // Words in turn left black, marked silver, marked blue, each by Mark Word at its start.
    int j = 0;
    for (QTextBlock b = window->Editor->document()->begin(); b.isValid(); b = b.next()) {
      const QString text = b.text();
      for (const TextSpan& w :
           wordsIn(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())))) {
        for (int marks = j++ % 3; marks > 0; --marks) {
          window->Editor->SetSelection(b.position() + int(w.start), 0);
          window->EditMarkWordCmd->trigger();
        }
      }
    }
  };
  struct Case {
    const char* name;
    bool marked, italic, cbt;
  };
  const Case cases[] = {
      {"an unmarked sheet", false, false, false},
      {"a marked sheet", true, false, false},
      // Slanted letters reach past their advances.
      {"a marked sheet in italics", true, true, false},
      {"a marked sheet in the CBT face", true, false, true},
  };
  for (const Case& c : cases) {
    openWordList(list);
    if (c.marked) markByF7();
    if (c.italic) {
      window->Editor->SelectAll();
      window->ItalicButton->trigger();
    }
    if (c.cbt) window->EditUseCBTFont->trigger();
    EXPECT_GT(expectLinesAtEveryWidth(c.name), 0) << c.name << ": no paragraph was counted from advances";
  }
}

}  // namespace
}  // namespace tavelin::testing
