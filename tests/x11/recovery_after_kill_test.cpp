// A sheet marked by real double clicks in a real Tavelin survives the process
// being killed: the next start asks about it, Recover brings the marks back,
// and Save writes them.
#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "app/document/document_bridge.h"
#include "core/files/state_folder.h"
#include "core/recovery/recovery_copies.h"
#include "core/rtf/rtf_reader.h"
#include "core/sheets/word_marks.h"
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class RecoveryAfterKillTest : public DesktopTest {
 protected:
  void TearDown() override {
    if (tavelin.state() != QProcess::NotRunning) {
      tavelin.kill();
      tavelin.waitForFinished();
    }
    DesktopTest::TearDown();
    QDir(folder()).removeRecursively();
  }
  static QString folder() { return QString::fromStdString(stateFolder()) + "/recovery"; }
  // The record of a copy that another process keeps, once one holds `known` known words.
  static bool copyHolds(int known) {
    for (const FoundCopy& c : findCopies(folder().toStdString(), ThisProcess::current(), [](long) { return true; }))
      if (c.record && c.record->pid != ::getpid() && c.record->counts[WordMark::Known] == known) return true;
    return false;
  }
  // The middle of `word`'s first appearance on screen, in this window's layout.
  QPoint screenPointOf(const QString& word) {
    QTextCursor c = window->Editor->document()->find(word);
    c.setPosition(c.selectionStart() + int(word.size()) / 2);
    return window->Editor->viewport()->mapToGlobal(window->Editor->cursorRect(c).center());
  }
  // The id of the other program's visible window of that title, or "" while there is none.
  QString windowOf(const QString& title) {
    QProcess p;
    p.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(tavelin.processId()), "--name", "."});
    p.waitForFinished(20000);
    for (const QString& id : QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
      QProcess name;
      name.start("xdotool", {"getwindowname", id});
      name.waitForFinished(20000);
      if (QString::fromUtf8(name.readAllStandardOutput()).trimmed() == title) return id;
    }
    return {};
  }

  QProcess tavelin;
  QTemporaryDir config;
};

TEST_F(RecoveryAfterKillTest, MarksOfAKilledTavelinAreRecoveredAndSaved) {
  // The program lays the sheet out as this window does: the same fonts, screen and window manager.
  const QString words = write("words.txt", "abate\naberrant\nabeyance\nabhor\n");
  openWordList(words);
  const QPoint points[] = {screenPointOf("abate"), screenPointOf("aberrant"), screenPointOf("abhor")};
  window->Editor->SetModified(false);
  window->hide();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config.path());  // the panel's place stays the learner's own
  tavelin.setProcessEnvironment(env);
  tavelin.start(TAVELIN_BINARY_DIR "/src/app/tavelin", {words});
  ASSERT_TRUE(tavelin.waitForStarted());
  QString notice;
  ASSERT_TRUE(waitUntil([&] { return !(notice = windowOf("Tavelin 2.0")).isEmpty(); }, 20000));
  runTool("xdotool", {"windowactivate", "--sync", notice, "key", "Return"});
  QString sheet;
  ASSERT_TRUE(waitUntil([&] { return windowOf("Tavelin 2.0").isEmpty() && !(sheet = windowOf("Untitled - Tavelin 2.0")).isEmpty(); }, 20000));
  runTool("xdotool", {"windowactivate", "--sync", sheet});
  QTest::qWait(300);
  for (const QPoint& p : points) {
    runTool("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y()), "click", "--repeat",
                        "2", "--delay", "60", "1"});
    QTest::qWait(700);  // the next word's first click is not the end of a double click
  }
  ASSERT_TRUE(waitUntil([] { return copyHolds(3); }, 20000)) << "the killed program kept no copy of three marks";
  ::kill(pid_t(tavelin.processId()), SIGKILL);
  ASSERT_TRUE(tavelin.waitForFinished());

  // Tavelin starts again.
  window->close();
  window = std::make_unique<TMainForm>();
  window->offerRecoveryOnFirstShow();
  {
    DialogAnswers answers;
    answers.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      EXPECT_EQ(box->text(), "Tavelin closed before these documents were saved:");
      EXPECT_TRUE(box->informativeText().contains("Untitled"));
      EXPECT_TRUE(box->informativeText().contains("Known 3 \u00B7 Well known 0 \u00B7 Unmarked 1"))
          << box->informativeText().toStdString();
      // Enter takes the default answer, Recover.
      runTool("xdotool", {"windowactivate", "--sync", QString::number(box->winId()), "key", "Return"});
    });
    window->show();
    ASSERT_TRUE(waitUntil([&] { return answers.allAnswered() && !QApplication::activeModalWidget(); }, 20000));
  }
  ASSERT_TRUE(waitUntil([&] { return window->Editor->Modified(); }));
  EXPECT_EQ(window->DocumentName(), "Untitled");
  const MarkCounts recovered = countMarks(documentFromText(*window->Editor->document()));
  EXPECT_EQ(recovered[WordMark::Known], 3);
  EXPECT_EQ(recovered[WordMark::Unmarked], 1);

  DialogAnswers save;
  save.chooseFile(path("sheet.rtf"));
  EXPECT_TRUE(window->FileSave());
  const MarkCounts saved = countMarks(readRtf(read(path("sheet.rtf")).toStdString()).document);
  EXPECT_EQ(saved[WordMark::Known], 3);
  EXPECT_EQ(saved[WordMark::Unmarked], 1);
}

}  // namespace
