// A file changed under an open window: reloaded when the window holds no
// unsaved changes, asked about when it does; a replacement by rename is seen,
// and the window's own saves are not taken for another program's.
#include <unistd.h>

#include <QStatusBar>

#include "app/document/document_bridge.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/word_marks.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

QByteArray sheetRtf(const std::vector<std::pair<const char*, bool>>& words) {
  Document d;
  d.paragraphs.clear();
  CharFormat black, silver;
  black.color = TextColor::rgb(0, 0, 0);
  silver.color = TextColor::rgb(192, 192, 192);
  for (auto [word, known] : words) d.paragraphs.push_back({Alignment::Left, {{word, known ? silver : black}}});
  return QByteArray::fromStdString(writeRtf(d));
}

class FileWatchTest : public WindowTest {
 protected:
  QString openSheet() {
    const QString file = write("week.rtf", sheetRtf({{"abate", false}, {"abhor", false}}));
    window->OpenDocument(file);
    return file;
  }
  // Another program's change, in place or by a new file renamed over the old.
  void changeOutside(const QString& file, const QByteArray& bytes, bool byRename) {
    if (!byRename) {
      write(QFileInfo(file).fileName(), bytes);
      return;
    }
    const QString temporary = write(".week.rtf.sync", bytes);
    ASSERT_EQ(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()), 0);
  }
  MarkCounts counts() const { return countMarks(documentFromText(*window->Editor->document())); }
  // Handles events long enough for the window to have seen a change.
  static void settle() { QTest::qWait(800); }
};

const std::pair<const char*, bool> kWays[] = {{"written in place", false}, {"replaced by rename", true}};

TEST_F(FileWatchTest, AnUnchangedDocumentIsReloadedInPlace) {
  for (auto [way, byRename] : kWays) {
    SCOPED_TRACE(way);
    const QString file = openSheet();
    window->Editor->SetSelection(3, 0);
    changeOutside(file, sheetRtf({{"abate", true}, {"abhor", false}, {"abide", false}}), byRename);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paragraphs().size() == 3; }, 10000));
    EXPECT_EQ(paragraphs(), (QStringList{"abate", "abhor", "abide"}));
    EXPECT_EQ(counts()[WordMark::Known], 1);
    EXPECT_FALSE(window->Editor->Modified());
    EXPECT_EQ(window->Editor->SelectionStart(), 3);
    EXPECT_EQ(window->StatusBar->currentMessage(), "Reloaded: week.rtf was changed by another program.");
    // The watch goes on after the reload, through the next replacement too.
    changeOutside(file, sheetRtf({{"abate", true}}), byRename);
    EXPECT_TRUE(QTest::qWaitFor([&] { return paragraphs().size() == 1; }, 10000));
  }
}

TEST_F(FileWatchTest, AModifiedDocumentAsksAndEachAnswerDoesWhatItSays) {
  for (auto [way, byRename] : kWays) {
    SCOPED_TRACE(way);
    const QString file = openSheet();
    window->Editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Editor, " typed");
    {
      DialogAnswers no;
      no.press("&No");
      changeOutside(file, sheetRtf({{"abide", true}}), byRename);
      ASSERT_TRUE(QTest::qWaitFor([&] { return no.allAnswered(); }, 10000));
      ASSERT_EQ(no.seen().size(), 1u);
      EXPECT_EQ(no.seen()[0].text, file + " has been changed by another program. Reload it and lose your changes?");
      settle();
    }
    EXPECT_EQ(paragraphs(), (QStringList{"abate", "abhor typed"}));
    EXPECT_TRUE(window->Editor->Modified());
    {
      // The later save still asks before it writes over the other program's file.
      DialogAnswers no;
      no.press("&No");
      EXPECT_FALSE(window->FileSave());
      ASSERT_EQ(no.seen().size(), 1u);
      EXPECT_EQ(no.seen()[0].text, file + " has been changed by another program since it was opened. Overwrite it?");
    }
    {
      DialogAnswers yes;
      yes.press("&Yes");
      changeOutside(file, sheetRtf({{"abide", false}, {"abjure", true}}), byRename);
      ASSERT_TRUE(QTest::qWaitFor([&] { return yes.allAnswered(); }, 10000));
    }
    EXPECT_EQ(paragraphs(), (QStringList{"abide", "abjure"}));
    EXPECT_EQ(counts()[WordMark::Known], 1);
    EXPECT_FALSE(window->Editor->Modified());
  }
}

TEST_F(FileWatchTest, TheWindowsOwnSavesBringNoReload) {
  const QString file = openSheet();
  for (int i = 0; i < 3; ++i) {
    QTest::keyClicks(window->Editor, "x");
    DialogAnswers none;
    EXPECT_TRUE(window->FileSave());
    settle();
    EXPECT_TRUE(none.seen().empty());
  }
  EXPECT_EQ(paragraphs().first(), "xxxabate");
  EXPECT_NE(window->StatusBar->currentMessage(), "Reloaded: week.rtf was changed by another program.");
}

TEST_F(FileWatchTest, ADeletedFileLeavesTheDocumentModified) {
  const QString file = openSheet();
  ASSERT_TRUE(QFile::remove(file));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->Editor->Modified(); }, 10000));
  EXPECT_EQ(paragraphs(), (QStringList{"abate", "abhor"}));
  EXPECT_EQ(window->Panel1->text(), "Modified");
}

}  // namespace
