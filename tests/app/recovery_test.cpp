// Recovery copies of unsaved work: when the window keeps one, when it goes,
// and the start-up question about the copies a Tavelin that is gone left.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QStatusBar>

#include "app/document/document_bridge.h"
#include "core/files/state_folder.h"
#include "core/recovery/recovery_copies.h"
#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/word_marks.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// A number no process has any more.
long goneProcess() {
  const pid_t child = ::fork();
  // _exit() ends the child without running the exit handlers or flushing the buffers it shares by
  // copy with the test. The parent then waits for it, since an unreaped child would still hold its
  // process number.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return long(child);
}

// Five one-word paragraphs, the first `known` of them silver and the others black. markedSheet(3)
// makes abate, aberrant and abeyance silver, which the tests count as Known 3 and Unmarked 2.
Document markedSheet(int known) {
  Document d;
  d.paragraphs.clear();
  CharFormat black, silver;
  black.color = TextColor::rgb(0, 0, 0);
  silver.color = TextColor::rgb(192, 192, 192);
  const char* words[] = {"abate", "aberrant", "abeyance", "abhor", "abide"};
  for (int i = 0; i < 5; ++i) d.paragraphs.push_back({Alignment::Left, {{words[i], i < known ? silver : black}}});
  return d;
}

// Runs the window against the recovery folder inside the state folder. That folder is shared by
// the tests here, so it is emptied around each of them. Copies come from two sides: the window
// writes its own as its text changes, and leaveCopy() plants those of other processes before
// startAgain() opens a window that asks about them.
class RecoveryTest : public WindowTest {
 protected:
  void SetUp() override {
    // Before the base class makes its window, so that copies left by an earlier run are not
    // counted as this window's.
    QDir(folder()).removeRecursively();
    WindowTest::SetUp();
  }
  void TearDown() override {
    // The window goes first, so that whatever it still writes while closing is removed too.
    WindowTest::TearDown();
    QDir(folder()).removeRecursively();
  }
  static QString folder() { return QString::fromStdString(stateFolder()) + "/recovery"; }
  static QStringList records() { return QDir(folder()).entryList({"*.record"}, QDir::Files); }
  // The callback answers false for whatever process number it is given. The list therefore also
  // holds copies of processes that still run, such as this window's own, which some tests read
  // back.
  static std::vector<FoundCopy> copies() { return findCopies(folder().toStdString(), ThisProcess{1, "", ""}, [](long) { return false; }); }
  // The record this window keeps, once it has written one that `holds`.
  std::optional<RecoveryRecord> waitForRecord(const std::function<bool(const RecoveryRecord&)>& holds = {}) {
    std::optional<RecoveryRecord> seen;
    (void)QTest::qWaitFor(
        [&] {
          const QStringList r = records();
          // No record yet, or more than one, counts as not ready, and the wait goes on.
          if (r.size() != 1) return false;
          seen = parseRecord(read(folder() + "/" + r[0]).toStdString());
          return seen && (!holds || holds(*seen));
        },
        20000);
    return seen;
  }
  // A copy as a Tavelin that is gone (or still runs, or on another machine) left it.
  void leaveCopy(const std::string& id, const QString& document, int known, long pid, const std::string& host = "") {
    // The planted record carries this machine's boot id and, unless a host is given, its host
    // name. The process number then decides whether its owner counts as gone. The document itself
    // need not exist on disk.
    const ThisProcess self = ThisProcess::current();
    RecoveryRecord r;
    r.document = document.toStdString();
    r.pid = pid;
    r.host = host.empty() ? self.host : host;
    r.bootId = self.bootId;
    QDir().mkpath(folder());
    ASSERT_EQ(writeCopy(folder().toStdString(), id, 1, markedSheet(known), r, "", nullptr), 0);
  }
  // Counted from the text in the editor, not from a record, so it tells what was really opened.
  MarkCounts windowCounts() const { return countMarks(documentFromText(*window->Editor->document())); }
  // A fresh window that asks about the copies as the program's start does.
  void startAgain(DialogAnswers& answers) {
    // An unmodified document closes without the save question, which would otherwise use up an
    // answer meant for the recovery question.
    window->Editor->SetModified(false);
    window->close();
    window = std::make_unique<TMainForm>();
    // Has to come before show(), because the offer is tied to the first time the window is shown.
    // That is why the form is built by hand here.
    window->offerRecoveryOnFirstShow();
    window->show();
    // Gives the events that follow show() their turn before the answers are checked.
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_TRUE(answers.allAnswered());
  }
};

TEST_F(RecoveryTest, AConvertedSheetIsKeptWithItsMarksUntilItIsSaved) {
  openWordList(write("words.txt", "abate\naberrant\nabeyance\n"));
  const auto first = waitForRecord();
  ASSERT_TRUE(first);
  // The sheet made from words.txt has no document name of its own, so the save further down has to
  // ask for a file.
  EXPECT_EQ(first->document, "");
  EXPECT_EQ(first->counts[WordMark::Unmarked], 3);
  colorText(3, 8, QColor(192, 192, 192));
  EXPECT_TRUE(waitForRecord([](const RecoveryRecord& r) { return r.counts[WordMark::Known] == 1; }));

  DialogAnswers answers;
  answers.chooseFile(path("sheet.rtf"));
  EXPECT_TRUE(window->FileSave());
  EXPECT_EQ(records(), QStringList());
  // The record is one file and the copied text another; looking at the whole folder shows that
  // both are gone.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList());
}

TEST_F(RecoveryTest, NoToTheSaveQuestionAReloadAndAnUnchangedCloseLeaveNoCopy) {
  const std::pair<const char*, std::function<void(TMainForm&)>> ways[] = {
      {"No, then a new document", [](TMainForm& w) {
         DialogAnswers answers;
         answers.press("&No");
         w.FileNew();
       }},
      {"No, then the close", [](TMainForm& w) {
         DialogAnswers answers;
         answers.press("&No");
         w.close();
         QApplication::processEvents();
       }},
      {"the change undone, then the close", [](TMainForm& w) {
         // Qt joins letters typed in a row into one undo step, so a single undo brings back the
         // opened text and the close has nothing to ask.
         w.Editor->undo();
         w.close();
       }},
      {"Yes to a reload of the file another program changed", [this](TMainForm& w) {
         DialogAnswers answers;
         answers.press("&Yes");
         write("doc.rtf", "{\\rtf1 another program's text\\par}");
         // The question comes some time after the file is written, and the reload follows the
         // answer. Waiting for both conditions keeps the check of the folder from running too
         // early.
         EXPECT_TRUE(QTest::qWaitFor([&] { return answers.allAnswered() && !w.Editor->Modified(); }, 10000));
       }},
  };
  for (const auto& [name, end] : ways) {
    SCOPED_TRACE(name);
    window->OpenDocument(write("doc.rtf", "{\\rtf1 the learner's text\\par}"));
    QTest::keyClicks(window->Editor, "typed ");
    // A copy must exist first; otherwise the empty folder below would prove nothing.
    ASSERT_TRUE(waitForRecord());
    end(*window);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList());
    // Two of the ways close the window, so each round ends with a new one.
    makeWindow();
  }
}

TEST_F(RecoveryTest, ACommandThatMayEndTheProgramKeepsTheCopyFirst) {
  const std::pair<const char*, std::function<void(TMainForm&)>> commands[] = {
      {"a frame change", [](TMainForm& w) { w.ViewTitle->trigger(); }},
      {"an export as PDF", [this](TMainForm& w) {
         DialogAnswers answers;
         answers.chooseFile(path("sheet.pdf"));
         w.FileExportPdfCmd->trigger();
       }},
  };
  for (const auto& [name, command] : commands) {
    SCOPED_TRACE(name);
    makeWindow();
    QTest::keyClicks(window->Editor, "abate aberrant");
    // Long before the quiet time ends.
    command(*window);
    // There is no waiting here: the record has to be on disk by the time the command returns.
    ASSERT_EQ(records().size(), 1u);
    const FoundCopy copy = copies()[0];
    EXPECT_EQ(copy.record->counts[WordMark::Unmarked], 2);
    window->Editor->SetModified(false);
  }
}

// A long document's copy is taken between events; the frame change waits for it.
TEST_F(RecoveryTest, ALongDocumentsFrameChangeComesOnceItsCopyIsOnDisk) {
  QString lines;
  for (int i = 0; i < 12000; ++i) lines += "abate aberrant\n";
  window->Editor->setPlainText(lines);
  // setPlainText() leaves the document unmodified, and the copies are kept for unsaved changes.
  window->Editor->document()->setModified(true);
  window->ViewTitle->trigger();
  bool copyFirst = false;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        if (!(window->windowFlags() & Qt::FramelessWindowHint)) return false;
        // Looked up in the same poll that first sees the frame gone. A look after the wait could
        // also find a copy that was written later.
        copyFirst = records().size() == 1;
        return true;
      },
      20000));
  EXPECT_TRUE(copyFirst);
  // 12000 lines of two black words each make 24000.
  EXPECT_EQ(copies()[0].record->counts[WordMark::Unmarked], 24000);
}

TEST_F(RecoveryTest, RecoverOpensTheCopyUnderItsOwnNameAndSaveWritesThere) {
  // The file has no known word and the copy has three, so the counts tell which of the two was
  // opened.
  const QString file = write("week.rtf", QByteArray::fromStdString(writeRtf(markedSheet(0))));
  leaveCopy("gone-1", file, 3, goneProcess());
  DialogAnswers answers;
  answers.then([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Tavelin closed before these documents were saved:");
    EXPECT_TRUE(box->informativeText().contains("week.rtf"));
    EXPECT_TRUE(box->informativeText().contains("Known 3 \u00B7 Well known 0 \u00B7 Unmarked 2"));
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "Recover");
    box->defaultButton()->click();
  });
  startAgain(answers);
  EXPECT_EQ(window->DocumentName(), file);
  // The recovered text is not in its file yet, so it counts as unsaved work.
  EXPECT_TRUE(window->Editor->Modified());
  EXPECT_EQ(windowCounts()[WordMark::Known], 3);
  // The window keeps its own copy now; the old one is gone.
  EXPECT_EQ(records().size(), 1u);
  EXPECT_FALSE(records().contains("gone-1.record"));

  DialogAnswers none;
  EXPECT_TRUE(window->FileSave());
  EXPECT_EQ(countMarks(readRtf(read(file).toStdString()).document)[WordMark::Known], 3);
  EXPECT_EQ(records(), QStringList());
}

// The copy holds only what Tavelin keeps; a save of it over a file with pictures and tables
// asks first, as a save of the file opened itself would.
TEST_F(RecoveryTest, SavingARecoveredDocumentOverAFileWithPicturesAsksFirst) {
  const QString file = write("week.rtf", read(TAVELIN_TEST_DATA "/rtf/pass/picture_and_table.rtf"));
  const QByteArray before = read(file);
  // The planted copy is five plain words, without the picture and the table that the file on disk
  // has.
  leaveCopy("gone-1", file, 2, goneProcess());
  {
    DialogAnswers answers;
    answers.press("Recover");
    startAgain(answers);
  }
  DialogAnswers cancel;
  cancel.press("Cancel");
  EXPECT_FALSE(window->FileSave());
  ASSERT_EQ(cancel.seen().size(), 1u);
  EXPECT_TRUE(cancel.seen()[0].text.startsWith("week.rtf contains 1 picture and 1 table"))
      << cancel.seen()[0].text.toStdString();
  EXPECT_EQ(read(file), before);
  EXPECT_TRUE(window->Editor->Modified());
}

TEST_F(RecoveryTest, EachRecoveredDocumentHasAWindowOfItsOwn) {
  leaveCopy("gone-1", path("monday.rtf"), 1, goneProcess());
  leaveCopy("gone-2", path("tuesday.rtf"), 2, goneProcess());
  {
    DialogAnswers answers;
    answers.press("Recover");
    startAgain(answers);
  }
  QMap<QString, qint64> known;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TMainForm*>(w); form && form->isVisible()) {
      EXPECT_TRUE(form->Editor->Modified());
      known[QFileInfo(form->DocumentName()).fileName()] =
          countMarks(documentFromText(*form->Editor->document()))[WordMark::Known];
      // The fixture's own window stays open for the teardown. The other is marked unmodified
      // first, so that it closes without a question.
      if (form != window.get()) {
        form->Editor->SetModified(false);
        form->close();
      }
    }
  // A map, because it does not matter which window received which document.
  EXPECT_EQ(known, (QMap<QString, qint64>{{"monday.rtf", 1}, {"tuesday.rtf", 2}}));
  QApplication::processEvents();
  // Each window kept a copy of its own; the one closed took its copy along.
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(RecoveryTest, SavingARecoveredDocumentAsksWhenItsFileMovedOnSince) {
  const QString file = write("week.rtf", QByteArray::fromStdString(writeRtf(markedSheet(0))));
  // The copy's record knows the file as it was then; the file has moved on.
  leaveCopy("gone-1", file, 2, goneProcess());
  {
    std::string bytes = read(copies()[0].recordPath.c_str()).toStdString();
    RecoveryRecord r = *parseRecord(bytes);
    // An identity the file on disk does not have. It is written back into the record before the
    // window starts, so the later save compares the file with it and finds a difference.
    r.identity = {true, 1, 1, 1, 1, 1, false, 0};
    QFile out(QString::fromStdString(copies()[0].recordPath));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(formatRecord(r)));
  }
  {
    DialogAnswers answers;
    answers.press("Recover");
    startAgain(answers);
  }
  DialogAnswers no;
  no.press("&No");
  EXPECT_FALSE(window->FileSave());
  ASSERT_EQ(no.seen().size(), 1u);
  EXPECT_EQ(no.seen()[0].text, file + " has been changed by another program since it was opened. Overwrite it?");
  // The copy has two known words and the file none; still 0 means that No left the file alone.
  EXPECT_EQ(countMarks(readRtf(read(file).toStdString()).document)[WordMark::Known], 0);
}

TEST_F(RecoveryTest, DiscardAndLaterDoWhatTheySayToOfferedCopiesOnly) {
  struct Case {
    const char* button;
    QStringList left;
  };
  // Only "gone" is offered, so Discard removes that one and Later leaves all four. The names are
  // in the sorted order in which the folder is listed.
  const Case cases[] = {
      {"Discard", {"damaged.record", "other-host.record", "running.record"}},
      {"Later", {"damaged.record", "gone.record", "other-host.record", "running.record"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QDir(folder()).removeRecursively();
    leaveCopy("gone", path("gone.rtf"), 1, goneProcess());
    // The parent process is alive while the test runs, so its copy belongs to a running program.
    leaveCopy("running", path("running.rtf"), 1, long(::getppid()));
    // The process number is free on this machine, but the record names another host, so the copy
    // is neither offered nor removed.
    leaveCopy("other-host", path("other.rtf"), 1, goneProcess(), "another-machine");
    leaveCopy("damaged", path("damaged.rtf"), 1, goneProcess());
    QFile::resize(QString::fromStdString(copies()[0].copyPath()), 10);  // "damaged" sorts first
    DialogAnswers answers;
    answers.then([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      const QString listed = box->informativeText();
      EXPECT_TRUE(listed.contains("gone.rtf"));
      EXPECT_FALSE(listed.contains("running.rtf"));
      EXPECT_FALSE(listed.contains("other.rtf"));
      EXPECT_TRUE(listed.contains("These recovery copies are damaged and are kept in " + folder() + ":\ndamaged.rtf"));
      for (QAbstractButton* b : box->buttons())
        if (b->text() == c.button) b->click();
    });
    startAgain(answers);
    // Neither button recovers anything, so the new window starts with an unmodified document.
    EXPECT_FALSE(window->Editor->Modified());
    EXPECT_EQ(records(), c.left);
  }
}

TEST_F(RecoveryTest, ARunningTavelinsCopyBringsNoQuestion) {
  leaveCopy("running", path("running.rtf"), 1, long(::getppid()));
  DialogAnswers none;
  startAgain(none);
  EXPECT_TRUE(none.seen().empty());
  EXPECT_EQ(records(), QStringList{"running.record"});
}

TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsSaidOnceAndEditingGoesOn) {
  // Each cause takes the work as a callback, so that the trouble lasts just as long as the work
  // runs and is gone for the last part of the round.
  const std::pair<const char*, std::function<void(const std::function<void()>&)>> causes[] = {
      {"a full disk", [](const std::function<void()>& work) { withSmallFileSizeLimit(work); }},
      {"a file where the folder belongs", [](const std::function<void()>& work) {
         // With a plain file under the folder's name, the folder cannot be made and no copy can be
         // written into it.
         QDir(folder()).removeRecursively();
         QFile f(folder());
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.close();
         work();
         QFile::remove(folder());
       }},
  };
  for (const auto& [name, cause] : causes) {
    SCOPED_TRACE(name);
    makeWindow();
    // The text has to be large, because a limit on the file size stops only a copy that exceeds
    // it.
    setLargeUnsavedText();
    QStringList hints;
    // Connected before the trouble starts and collected in a list, since the status bar shows one
    // message at a time and a repeated hint must be counted.
    QObject::connect(window->StatusBar, &QStatusBar::messageChanged, [&](const QString& m) {
      if (m.startsWith("No recovery copy")) hints << m;
    });
    cause([&] {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !hints.isEmpty(); }, 20000));
      QTest::keyClicks(window->Editor, "more");
      QTest::qWait(2500);  // a second copy is due, and fails too
    });
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].startsWith("No recovery copy of your changes can be written: "));
    // The letters went in at the start of the text, which shows that typing still worked while the
    // copies failed.
    EXPECT_TRUE(window->Editor->toPlainText().startsWith("more"));
    EXPECT_TRUE(window->Editor->Modified());
    // Once it can, the window keeps its copy again.
    QTest::keyClicks(window->Editor, " again");
    EXPECT_TRUE(waitForRecord());
    window->Editor->SetModified(false);
  }
}

}  // namespace
