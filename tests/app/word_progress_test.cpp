// The learner's words in the window: the progress panel kept current through
// real marks and edits, Export Words, New Sheet from Unmarked Words, Mark Word
// (F7) and Clear Marks; the saved sheet counted again by tavelin-sheet.
#include <QCheckBox>
#include <QProcess>

#include "app/document/document_bridge.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_marks.h"
#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

const QByteArray kWords = "abate\naberrant\nabscond\nacumen\nadamant\ndon't\nlaissez-faire\nzeal\nabate\n";
const QString kDot = QString::fromUtf8(" \u00B7 ");

QString progress(int known, int wellKnown, int unmarked) {
  return QString("Known %1%2Well known %3%2Unmarked %4").arg(known).arg(kDot).arg(wellKnown).arg(unmarked);
}

class WordProgressTest : public MarkingTest {
 protected:
  QString panel3() const { return window->Panel3->text(); }
  // What a count of the whole document from scratch gives.
  QString fullCount() const { return progressText(countMarks(documentFromText(*editor()->document()))); }
  // The sheet of exactly these words, as the editor shows it.
  static QStringList sheetOf(const std::string& list) {
    QStringList rows;
    for (const std::string& r : studySheetLines(list)) rows << QString::fromStdString(r);
    rows << "";  // the sheet's empty last line
    return rows;
  }
  // Marks the sample sheet by double clicks: aberrant known, abscond well known,
  // acumen once round the cycle (black again), zeal known.
  void markSheet() {
    sheet(kWords);
    const struct {
      const char* word;
      int block;
      int clicks;
    } marks[] = {{"aberrant", 0, 1}, {"abscond", 0, 2}, {"acumen", 0, 3}, {"zeal", 1, 1}};
    for (const auto& m : marks)
      for (int n = 0; n < m.clicks; ++n) doubleClickChar(find(m.word, m.block) + 1);
  }
  QStringList runCli(const QStringList& args) {
    QProcess p;
    p.start(QString(TAVELIN_BINARY_DIR) + "/src/cli/tavelin-sheet", args);
    EXPECT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  // Runs Export Words with the given boxes ticked, into `file`.
  void exportWords(const QString& file, bool unmarked, bool known, bool wellKnown, bool unique, bool other = false) {
    DialogAnswers answers;
    answers.then([=](QWidget* w) {
      ASSERT_EQ(w->windowTitle(), "Export Words");
      const std::pair<const char*, bool> boxes[] = {{"ExportUnmarked", unmarked}, {"ExportKnown", known},
                                                    {"ExportWellKnown", wellKnown}, {"ExportOther", other},
                                                    {"ExportUnique", unique}};
      for (auto [name, on] : boxes) {
        auto* box = w->findChild<QCheckBox*>(name);
        ASSERT_TRUE(box) << name;
        if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      }
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == "OK" || b->text() == "&OK") return b->click();
      ADD_FAILURE() << "no OK button";
    });
    answers.chooseFile(file);
    withDialogs(answers, [&] { window->FileExportWordsCmd->trigger(); });
  }
};

TEST_F(WordProgressTest, CountsFollowRealMarksAndAgreeWithTheCommandLineOnTheSavedSheet) {
  EXPECT_EQ(panel3(), "");  // no word yet
  sheet(kWords);
  EXPECT_EQ(panel3(), progress(0, 0, 9));
  markSheet();
  EXPECT_EQ(panel3(), progress(2, 1, 6));
  // The three panels of the window keep their places, the progress comes after them.
  EXPECT_TRUE(panel(0).startsWith("Line:"));
  EXPECT_EQ(panel(1), "Modified");
  EXPECT_LT(window->Panel2->geometry().left(), window->Panel3->geometry().left());
  EXPECT_LT(window->Panel1->geometry().left(), window->Panel2->geometry().left());

  const QString saved = path("marked.rtf");
  window->WriteDocument(saved);
  EXPECT_EQ(runCli({"--stats", saved}),
            (QStringList{"unmarked\t6", "known\t2", "well-known\t1", "other\t0", "words\t9"}));
  EXPECT_EQ(runCli({"--words", "unmarked", saved}),
            (QStringList{"abate", "acumen", "adamant", "don't", "laissez-faire", "abate"}));
  EXPECT_EQ(runCli({"--words", "known", "--unique", saved}), (QStringList{"aberrant", "zeal"}));
  window->Editor->SetModified(false);
  window->OpenDocument(saved);
  EXPECT_EQ(panel3(), progress(2, 1, 6));
  EXPECT_EQ(panel(1), "");
}

TEST_F(WordProgressTest, EditsRecountWhatTheyTouchAndAgreeWithACountFromScratch) {
  markSheet();
  QTextCursor c(editor()->document());
  const struct {
    const char* what;
    std::function<void()> edit;
  } edits[] = {
      {"type a word on the last line", [&] {
         editor()->moveCursor(QTextCursor::End);
         QTest::keyClicks(editor(), "zest quay");
       }},
      {"split a known word", [&] {
         editor()->SetSelection(find("aberrant") + 3, 0);
         QTest::keyClick(editor(), Qt::Key_Return);
       }},
      {"join it again", [&] { QTest::keyClick(editor(), Qt::Key_Backspace); }},
      {"join two rows", [&] {
         editor()->SetSelection(editor()->document()->findBlockByNumber(1).position() - 1, 0);
         QTest::keyClick(editor(), Qt::Key_Delete);
       }},
      {"delete a span over rows", [&] {
         editor()->SetSelection(find("abscond"), 30);
         QTest::keyClick(editor(), Qt::Key_Delete);
       }},
      {"undo", [&] { editor()->undo(); }},
      {"undo", [&] { editor()->undo(); }},
      {"paste lines", [&] {
         editor()->moveCursor(QTextCursor::End);
         editor()->textCursor().insertText("one\ntwo three\n");
       }},
      {"make a word red", [&] {
         editor()->SetSelection(find("abate"), 5);
         editor()->SelectionAttributes().SetColor(0x0000FF);
       }},
      {"select all and delete", [&] {
         editor()->selectAll();
         QTest::keyClick(editor(), Qt::Key_Delete);
       }},
  };
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    e.edit();
    EXPECT_EQ(panel3(), fullCount());
  }
  editor()->undo();
  EXPECT_EQ(panel3(), fullCount());
  window->Editor->SetModified(false);
  window->FileNewCmd->trigger();
  EXPECT_EQ(panel3(), "");
}

TEST_F(WordProgressTest, ExportedWordsReopenAsTheSheetOfExactlyThoseWords) {
  markSheet();
  const QString unmarked = path("unmarked.txt");
  exportWords(unmarked, true, false, false, true);  // the dialog's first state
  EXPECT_EQ(read(unmarked), "abate\nacumen\nadamant\ndon't\nlaissez-faire\n");
  const QString marked = path("marked.txt");
  exportWords(marked, false, true, true, false);
  EXPECT_EQ(read(marked), "aberrant\nabscond\nzeal\n");
  const QString all = path("all.txt");
  exportWords(all, true, true, true, false);
  EXPECT_EQ(read(all), "abate\naberrant\nabscond\nacumen\nadamant\ndon't\nlaissez-faire\nzeal\nabate\n");

  window->Editor->SetModified(false);
  openWordList(unmarked);
  EXPECT_EQ(paragraphs(), sheetOf("abate\nacumen\nadamant\ndon't\nlaissez-faire\n"));
  EXPECT_EQ(panel3(), progress(0, 0, 5));
}

// Words of other colours are offered too, as the command line's --words other gives them.
TEST_F(WordProgressTest, WordsOfOtherColoursExportToo) {
  markSheet();
  colorText(find("adamant", 1), find("adamant", 1) + 7, QColor(255, 0, 0));
  const QString other = path("other.txt");
  exportWords(other, false, false, false, true, true);
  EXPECT_EQ(read(other), "adamant\n");
  const QString everything = path("everything.txt");
  exportWords(everything, true, true, true, true, true);
  EXPECT_EQ(read(everything), "abate\naberrant\nabscond\nacumen\nadamant\ndon't\nlaissez-faire\nzeal\n");
}

TEST_F(WordProgressTest, NewSheetFromUnmarkedWordsAsksToSaveThenConverts) {
  markSheet();
  {
    DialogAnswers answers;
    answers.press("&No");
    answers.press("OK");
    withDialogs(answers, [&] { window->FileNewSheetFromUnmarkedCmd->trigger(); });
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[0].text, "Save changes to Untitled?");
    EXPECT_TRUE(answers.seen()[1].text.startsWith("The word list text file will be transformed"));
  }
  EXPECT_EQ(paragraphs(), sheetOf("abate\nacumen\nadamant\ndon't\nlaissez-faire\n"));
  EXPECT_EQ(window->DocumentName(), "Untitled");
  EXPECT_EQ(panel(1), "Modified");

  // Cancel at the save question leaves the document as it was.
  const QStringList before = paragraphs();
  DialogAnswers cancel;
  cancel.press("Cancel");
  withDialogs(cancel, [&] { window->FileNewSheetFromUnmarkedCmd->trigger(); });
  EXPECT_EQ(paragraphs(), before);
}

// A sheet with no unmarked word left gives no new sheet: a notice, and the
// document, its name and its unsaved state stay, without the save question.
TEST_F(WordProgressTest, NewSheetFromUnmarkedWordsWithNoneLeftChangesNothing) {
  sheet("abate\naberrant\n");
  doubleClickChar(find("abate") + 1);
  doubleClickChar(find("aberrant") + 1);
  ASSERT_EQ(panel3(), progress(2, 0, 0));
  const QStringList before = paragraphs();
  DialogAnswers answers;
  answers.press("OK");
  withDialogs(answers, [&] { window->FileNewSheetFromUnmarkedCmd->trigger(); });
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "There are no unmarked words.");
  EXPECT_EQ(paragraphs(), before);
  EXPECT_EQ(panel(1), "Modified");
  EXPECT_EQ(panel3(), progress(2, 0, 0));
}

// The new sheet keeps the face of the sheet it came from, and the tool bar shows
// the new sheet's caret, not the marked word the caret was on before.
TEST_F(WordProgressTest, NewSheetFromUnmarkedWordsKeepsTheFaceAndTheToolBarFollows) {
  sheet(kWords);
  window->EditUseCBTFont->trigger();
  doubleClickChar(find("aberrant") + 1);
  editor()->SetSelection(find("aberrant") + 2, 0);
  ASSERT_EQ(window->ColorBox->currentText(), "clSilver");
  DialogAnswers answers;
  answers.press("&No");
  answers.press("OK");
  withDialogs(answers, [&] { window->FileNewSheetFromUnmarkedCmd->trigger(); });
  ASSERT_EQ(paragraphs(), sheetOf("abate\nabscond\nacumen\nadamant\ndon't\nlaissez-faire\nzeal\n"));
  for (QTextBlock b = editor()->document()->begin(); b.isValid() && !b.text().isEmpty(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      EXPECT_EQ(it.fragment().charFormat().fontFamilies().toStringList().value(0), "CBT") << b.blockNumber();
  EXPECT_EQ(window->ColorBox->currentText(), "clBlack");
  EXPECT_EQ(window->FontName->currentText(), "CBT");
  EXPECT_TRUE(window->BoldButton->isChecked());
}

TEST_F(WordProgressTest, F7MarksTheWordAtTheCaretAndWalksOnAndUndoes) {
  sheet("abate\naberrant\nabscond\nacumen\nadamant\n");
  // Shortcuts reach the active window only.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  editor()->setFocus();
  auto f7 = [&] { QTest::keyClick(editor(), Qt::Key_F7); };
  // From the start of the row, the first F7 finds the first word, past the label.
  f7();
  EXPECT_EQ(editor()->SelectionStart(), find("abate"));
  EXPECT_EQ(colorAt(find("abate")), clBlack);
  f7();
  expectColors(find("abate"), find("abate") + 5, clSilver, "abate");
  EXPECT_EQ(editor()->SelectionStart(), find("aberrant"));
  EXPECT_EQ(editor()->SelectionLength(), 0);
  f7();
  f7();
  f7();  // the last word of the row: on to the next row's first word
  EXPECT_EQ(editor()->SelectionStart(), find("adamant", 1));
  EXPECT_EQ(panel3(), progress(4, 0, 1));
  // The caret at a word's end, or a selection inside it, marks that word.
  editor()->SetSelection(find("abate") + 5, 0);
  f7();
  expectColors(find("abate"), find("abate") + 5, clBlue, "abate again");
  editor()->SetSelection(find("abscond") + 2, 3);
  f7();
  expectColors(find("abscond"), find("abscond") + 7, clBlue, "abscond");
  EXPECT_EQ(editor()->SelectionStart(), find("acumen"));
  // Ctrl+Z takes the last mark back.
  QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
  expectColors(find("abscond"), find("abscond") + 7, clSilver, "abscond after undo");
  // The last word of the document: the caret stays behind it.
  editor()->SetSelection(find("adamant", 1), 0);
  f7();
  expectColors(find("adamant", 1), find("adamant", 1) + 7, clSilver, "adamant");
  EXPECT_EQ(editor()->SelectionStart(), find("adamant", 1) + 7);
}

TEST_F(WordProgressTest, ClearMarksAsksAndTurnsSilverAndBlueBlackInOneUndoStep) {
  markSheet();
  const int red = find("adamant", 1);
  colorText(red, red + 7, QColor(255, 0, 0));
  EXPECT_EQ(panel3(), progress(2, 1, 5));
  {
    DialogAnswers no;
    no.press("&No");
    withDialogs(no, [&] { window->EditClearMarksCmd->trigger(); });
    ASSERT_EQ(no.seen().size(), 1u);
    EXPECT_EQ(no.seen()[0].text, "Clear all marks?");
    EXPECT_EQ(panel3(), progress(2, 1, 5));
  }

  DialogAnswers yes;
  yes.press("&Yes");
  withDialogs(yes, [&] { window->EditClearMarksCmd->trigger(); });
  EXPECT_EQ(panel3(), progress(0, 0, 8));
  for (const char* w : {"aberrant", "abscond"}) expectColors(find(w), find(w) + int(qstrlen(w)), clBlack, w);
  expectColors(find("zeal", 1), find("zeal", 1) + 4, clBlack, "zeal");
  expectColors(red, red + 7, 0x0000FF, "a red word stays red");
  editor()->undo();
  EXPECT_EQ(panel3(), progress(2, 1, 5));
  expectColors(find("abscond"), find("abscond") + 7, clBlue, "abscond after undo");
}

}  // namespace
