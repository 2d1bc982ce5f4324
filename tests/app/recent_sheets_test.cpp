// File > Recent Sheets: the last ten documents opened or saved, newest first,
// with their counts as they were when last left; a file that is gone shows
// "(not found)" and leaves the list when chosen; Clear Recent; kept in the settings.
#include <QDir>
#include <QFileDialog>
#include <QMenu>

#include "app/files/recent_sheets.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class RecentSheetsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->Recent->clear();
  }
  QStringList menuTexts() {
    emit window->FileRecentMenu->aboutToShow();
    QStringList out;
    for (QAction* a : window->FileRecentMenu->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  }
  QAction* entry(int i) {
    emit window->FileRecentMenu->aboutToShow();
    return window->FileRecentMenu->actions().value(i);
  }
};

TEST_F(RecentSheetsTest, OpenedAndSavedSheetsComeFirstWithTheirCountsWhenLeft) {
  EXPECT_EQ(menuTexts(), QStringList{"&Clear Recent"});
  const QString words = write("words.rtf", "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1 abate zeal}");
  const QString notes = write("notes.rtf", "{\\rtf1 notes}");
  window->OpenDocument(words);
  window->OpenDocument(notes);  // words.rtf is left with its two unmarked words
  const QString dash = QString::fromUtf8(" \u2014 ");
  const QString dot = QString::fromUtf8(" \u00B7 ");
  EXPECT_EQ(menuTexts(), (QStringList{"&1 notes.rtf", "&2 words.rtf" + dash + "Known 0" + dot + "Well known 0" + dot +
                                                          "Unmarked 2",
                                      "-", "&Clear Recent"}));
  // Saved under a new name, the sheet comes first.
  DialogAnswers answers;
  answers.chooseFile(path("saved.rtf"));
  ASSERT_TRUE(window->FileSaveAs());
  EXPECT_EQ(window->Recent->files(), (QStringList{path("saved.rtf"), notes, words}));
  // Kept in the settings: a new window shows the same list.
  window->Editor->SetModified(false);
  window->close();
  makeWindow();
  EXPECT_EQ(window->Recent->files(), (QStringList{path("saved.rtf"), notes, words}));
}

// The open dialog is made when it is first needed; the folders of the sheets
// noted before then are in its history all the same, newest first.
TEST_F(RecentSheetsTest, TheOpenDialogMadeLaterHasTheFoldersOfTheList) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
  window->OpenDocument(write("a/one.rtf", "{\\rtf1 one}"));
  window->OpenDocument(write("b/two.rtf", "{\\rtf1 two}"));
  window->OpenDocument(write("a/three.rtf", "{\\rtf1 three}"));
  ASSERT_TRUE(window->findChildren<QFileDialog*>().isEmpty()) << "no dialog was needed yet";
  // The dialog adds the folder it shows after them.
  EXPECT_EQ(window->OpenDialog->history().mid(0, 2), (QStringList{path("a"), path("b")}));
}

TEST_F(RecentSheetsTest, ChoosingOneOpensItAfterTheSaveQuestion) {
  const QString words = write("words.rtf", "{\\rtf1 the words}");
  window->OpenDocument(words);
  window->FileNewCmd->trigger();
  window->Editor->setPlainText("unsaved");
  window->Editor->document()->setModified(true);
  {
    DialogAnswers cancel;
    cancel.press("Cancel");
    withDialogs(cancel, [&] { entry(0)->trigger(); });
  }
  EXPECT_EQ(window->DocumentName(), "Untitled");  // Cancel keeps the unsaved work
  DialogAnswers no;
  no.press("&No");
  withDialogs(no, [&] { entry(0)->trigger(); });
  EXPECT_EQ(window->DocumentName(), words);
  EXPECT_EQ(paragraphs().value(0), "the words");
}

TEST_F(RecentSheetsTest, AMissingFileSaysSoAndLeavesTheList) {
  const QString gone = write("gone.rtf", "{\\rtf1 x}");
  const QString kept = write("kept.rtf", "{\\rtf1 y}");
  window->OpenDocument(gone);
  window->OpenDocument(kept);
  QFile::remove(gone);
  const QString missing = menuTexts().value(1);
  EXPECT_TRUE(missing.startsWith("&2 gone.rtf ") && missing.endsWith(" (not found)")) << missing.toStdString();
  DialogAnswers answers;
  answers.press("OK");
  withDialogs(answers, [&] { entry(1)->trigger(); });
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, gone + " was not found. It is taken off the list of recent sheets.");
  EXPECT_EQ(window->Recent->files(), QStringList{kept});
  EXPECT_EQ(window->DocumentName(), kept);
  // Clear Recent empties the list; at most ten are kept.
  for (int i = 0; i < 12; ++i) window->Recent->note(path(QString("s%1.rtf").arg(i)), {});
  EXPECT_EQ(window->Recent->files().size(), TRecentSheets::kKept);
  EXPECT_EQ(window->Recent->files().value(0), path("s11.rtf"));
  emit window->FileRecentMenu->aboutToShow();
  for (QAction* a : window->FileRecentMenu->actions())
    if (a->objectName() == "ClearRecentSheets") a->trigger();
  EXPECT_TRUE(window->Recent->files().isEmpty());
}

}  // namespace
