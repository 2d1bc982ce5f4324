// Saving as the learner meets it when other programs touch the same files:
// a file changed on disk since it was opened, hard-linked files, characters
// the editor cannot hold, and the reasons a failed save gives.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <QCheckBox>

#include "../file_rights.h"
#include "../stopped_write.h"
#include "core/files/save_journal.h"
#include "core/model/rich_text.h"
#include "core/rtf/rtf_reader.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class SavingTest : public WindowTest {
 protected:
  // Opens an RTF document and types into it, as the learner does.
  QString openAndType(const QString& name, const QByteArray& rtf) {
    const QString file = write(name, rtf);
    window->OpenDocument(file);
    window->Editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Editor, " typed");
    EXPECT_TRUE(window->Editor->Modified());
    return file;
  }
  // Ctrl+S in the editor; after a message box the window is made active again, as its closing does.
  void pressSave() {
    window->activateWindow();
    window->Editor->setFocus();
    QApplication::processEvents();
    QTest::keyClick(window->Editor, Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
  }
  static QString changedQuestion(const QString& file) {
    return file + " has been changed by another program since it was opened. Overwrite it?";
  }
  static ino_t inodeOf(const QString& file) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0);
    return info.st_ino;
  }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
  // File > Export Words... of the unmarked words into `file`, then `answer` for the question that follows.
  void exportWordsTo(const QString& file, const DialogAnswers::Answer& answer) {
    DialogAnswers answers;
    answers.then([](QWidget* w) {
      ASSERT_EQ(w->windowTitle(), "Export Words");
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == "OK" || b->text() == "&OK") return b->click();
      ADD_FAILURE() << "no OK button";
    });
    answers.chooseFile(file);
    answers.then(answer);
    withDialogs(answers, [&] { window->FileExportWordsCmd->trigger(); });
  }
  // What the saved file holds, as text.
  static std::string savedText(const QString& file) {
    const RtfReadResult r = readRtf(read(file).toStdString());
    EXPECT_EQ(r.status, RtfStatus::Ok);
    return plainText(r.document);
  }
};

// The question's buttons and default, then the answer.
DialogAnswers::Answer answerChangedQuestion(const QString& button) {
  return [button](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(sortedButtonTexts(*box), (QStringList{"&No", "&Yes"}));
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "&No");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == button) b->click();
  };
}

TEST_F(SavingTest, AFileChangedByAnotherProgramIsOverwrittenOnlyAfterYes) {
  const QString file = openAndType("doc.rtf", "{\\rtf1 the learner's text}");
  write("doc.rtf", "{\\rtf1 another program's text}");

  {
    DialogAnswers no;
    no.then(answerChangedQuestion("&No"));
    pressSave();
    ASSERT_EQ(no.seen().size(), 1u);
    EXPECT_EQ(no.seen()[0].title, "Confirm");
    EXPECT_EQ(no.seen()[0].text, changedQuestion(file));
    EXPECT_EQ(read(file), "{\\rtf1 another program's text}");
    EXPECT_TRUE(window->Editor->Modified());
  }
  {
    DialogAnswers yes;
    yes.then(answerChangedQuestion("&Yes"));
    pressSave();
    ASSERT_EQ(yes.seen().size(), 1u);
    EXPECT_EQ(savedText(file), "the learner's text typed");
    EXPECT_FALSE(window->Editor->Modified());
  }
  // The save is what the file is now: the next one asks nothing.
  QTest::keyClicks(window->Editor, " again");
  DialogAnswers none;
  pressSave();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_EQ(savedText(file), "the learner's text typed again");
}

TEST_F(SavingTest, NoToTheChangedFileCancelsTheClose) {
  const QString file = openAndType("doc.rtf", "{\\rtf1 the learner's text}");
  write("doc.rtf", "{\\rtf1 another program's text}");
  DialogAnswers answers;
  answers.press("&Yes");
  answers.then(answerChangedQuestion("&No"));
  window->close();
  QApplication::processEvents();
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[0].text, "Save changes to " + file + "?");
  EXPECT_EQ(answers.seen()[1].text, changedQuestion(file));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Editor->Modified());
  EXPECT_EQ(read(file), "{\\rtf1 another program's text}");
}

// A change that keeps the size and the time stamp is found by the content.
TEST_F(SavingTest, AChangeOfTheSameSizeInTheSameClockTickIsSeen) {
  const QString file = openAndType("doc.rtf", "{\\rtf1 the learner's text}");
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
  write("doc.rtf", "{\\rtf1 THE LEARNER'S TEXT}");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
  DialogAnswers answers;
  answers.then(answerChangedQuestion("&No"));
  pressSave();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(read(file), "{\\rtf1 THE LEARNER'S TEXT}");
}

TEST_F(SavingTest, AFileThatDisappearedIsSavedWithoutAQuestion) {
  const QString file = openAndType("doc.rtf", "{\\rtf1 the learner's text}");
  ASSERT_TRUE(QFile::remove(file));
  DialogAnswers none;
  pressSave();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_EQ(savedText(file), "the learner's text typed");
  EXPECT_FALSE(window->Editor->Modified());
}

TEST_F(SavingTest, EveryNameOfAHardLinkedFileSeesTheSave) {
  const QString file = openAndType("doc.rtf", "{\\rtf1 the learner's text}");
  const QString other = path("other name.rtf");
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
  const ino_t inode = inodeOf(file);
  DialogAnswers none;
  pressSave();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_EQ(savedText(file), "the learner's text typed");
  EXPECT_EQ(read(other), read(file));
  EXPECT_EQ(inodeOf(file), inode);
  EXPECT_EQ(files(), (QStringList{"doc.rtf", "other name.rtf"}));  // no copy left beside them
}

TEST_F(SavingTest, AFailedSaveOfAHardLinkedFileKeepsTheOldTextUnderEveryName) {
  QByteArray old = "{\\rtf1 the learner's old text}";
  const QString file = write("doc.rtf", old);
  const QString other = path("other name.rtf");
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
  window->OpenDocument(file);
  setLargeUnsavedText();
  DialogAnswers answers;
  answers.press("OK");
  // Room for the old text and its copy, not for the new one.
  withSmallFileSizeLimit([this] { pressSave(); });

  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "Failed to Save Stream.\n\nFile too large");
  EXPECT_EQ(read(file), old);
  EXPECT_EQ(read(other), old);
  EXPECT_EQ(files(), (QStringList{"doc.rtf", "other name.rtf"}));
  EXPECT_TRUE(window->Editor->Modified());
}

// Save and Export Words keep the file's group, setgid, ACL, attributes and other names.
TEST_F(SavingTest, SaveAndExportWordsKeepTheFilesRights) {
  const std::filesystem::path folder = realDiskFolder("saving-rights");
  ASSERT_FALSE(folder.empty());
  int round = 0;
  for (const bool exporting : {false, true}) {
    for (const bool hardLink : {false, true}) {
      SCOPED_TRACE(std::string(exporting ? "Export Words" : "Save") + (hardLink ? ", in place" : ", renamed"));
      // Files of their own each round: rewriting the file the window still has
      // open from the round before would be a change by another program.
      const std::string name = std::to_string(++round);
      const QString file = QString::fromStdString((folder / ("doc" + name + ".rtf")).string());
      const QString other = QString::fromStdString((folder / ("other" + name + ".rtf")).string());
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("{\\rtf1 the learner's text}");
      f.close();
      const std::string why = giveRights(file.toStdString());
      if (!why.empty()) {
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << why;
      }
      if (hardLink) {
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
      }
      const FileRights before = rightsOf(file.toStdString());
      if (exporting) {
        window->Editor->setPlainText("zeal abate");
        colorText(0, 10, Qt::black);  // unmarked
        exportWordsTo(file, [](QWidget* w) {
          for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->text() == "&Yes") b->click();
        });
        EXPECT_EQ(read(file), "zeal\nabate\n");
      } else {
        window->OpenDocument(file);
        QTest::keyClicks(window->Editor, "typed ");
        DialogAnswers none;
        pressSave();
        EXPECT_EQ(savedText(file), "typed the learner's text");
      }
      EXPECT_EQ(rightsOf(file.toStdString()), before);
      if (hardLink) {
        EXPECT_EQ(read(other), read(file));
      }
      window->Editor->SetModified(false);
    }
  }
  std::filesystem::remove_all(folder);
}

// A word list onto the document's own file is asked for, No the default.
TEST_F(SavingTest, ExportWordsOntoTheEditedDocumentAsksFirst) {
  const QByteArray sheet = "{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}\\cf1 zeal abate}";
  const QString file = openAndType("doc.rtf", sheet);
  for (const QString& button : {QString("&No"), QString("&Yes")}) {
    QString text, defaultButton;
    exportWordsTo(file, [&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_TRUE(box);
      text = box->text();
      defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
      for (QAbstractButton* b : box->buttons())
        if (b->text() == button) b->click();
    });
    EXPECT_EQ(text, file + " is the document you are editing. Replace it with a word list?");
    EXPECT_EQ(defaultButton, "&No");
    EXPECT_EQ(read(file), button == "&No" ? sheet : QByteArray("zeal\nabate\ntyped\n"));
  }
}

// A save stopped half way in place, by a kill or a crash, is offered back at the next start.
TEST_F(SavingTest, AnInterruptedSaveIsOfferedBackAtTheNextStart) {
  // Large files, so that a write can be stopped half way; in paragraphs the editor takes.
  QByteArray old = "{\\rtf1 ";
  while (old.size() < 200'000) old += "the learner's old text\\par ";
  old += "}";
  const QByteArray text = "{\\rtf1 " + (QByteArray(995, 'n') + "\\par ").repeated(150) + "}";
  const QString file = path("doc.rtf");
  const QString other = path("other name.rtf");
  const struct {
    WriteStep step;
    const char* button;       // nullptr: nothing to ask, the file is whole
    const QByteArray* whole;  // what every name holds after the start; nullptr: the torn text
    bool askedAgain;
  } cases[] = {
      {WriteStep::Copied, nullptr, &old, false},
      {WriteStep::Overwriting, "Restore", &old, false},
      {WriteStep::Overwriting, "Keep As It Is", nullptr, false},
      {WriteStep::Overwriting, "Later", nullptr, true},
      {WriteStep::Overwritten, nullptr, &text, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.step)) + " " + (c.button ? c.button : "no question"));
    write("doc.rtf", old);
    QFile::remove(other);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    const pid_t child = startStoppedWrite(c.step, [&] {
      writeFileSafely(QFile::encodeName(file).toStdString(), text.toStdString());
    });
    ASSERT_EQ(waitFor(child), 0);
    const QByteArray torn = read(file);

    window.reset();
    DialogAnswers answers;
    QStringList buttons;
    QString defaultButton;
    if (c.button) {
      answers.then([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons())
          if (b->text() == c.button) b->click();
      });
    }
    makeWindow({file});
    QApplication::processEvents();
    ASSERT_EQ(answers.seen().size(), c.button ? 1u : 0u);
    if (c.button) {
      EXPECT_EQ(answers.seen()[0].text, "The last save of " + file +
                                            " was interrupted and the file may be damaged. Restore the version "
                                            "from before that save?");
      buttons.sort();
      EXPECT_EQ(buttons, (QStringList{"Keep As It Is", "Later", "Restore"}));
      EXPECT_EQ(defaultButton, "Restore");
    }
    EXPECT_EQ(read(file), c.whole ? *c.whole : torn);
    EXPECT_EQ(read(other), read(file));
    EXPECT_EQ(interruptedSaves().size(), c.askedAgain ? 1u : 0u);
    // The file opens after the question, as it is then.
    EXPECT_EQ(window->DocumentName(), file);
    EXPECT_EQ(window->Editor->toPlainText().startsWith("the learner's old text"), c.whole == &old);
    if (c.askedAgain) forgetInterruptedSave(interruptedSaves().front());
  }
}

// What the editor cannot hold comes back as U+FFFD, one for one; the line and
// paragraph separators as the breaks they mean; the rest as it was.
TEST_F(SavingTest, CharactersSurviveOpenAndSave) {
  const QString file = write("doc.rtf",
                             "{\\rtf1 a\\u13 ?b\\u8232 ?c\\u8233 ?d\\u65532 ?e\\u-560 ?f\\u-559 ?g\\line h"
                             "\\u-3913 ?i\\u-257 ?j}");
  window->OpenDocument(file);
  ASSERT_TRUE(window->FileSave());
  EXPECT_EQ(savedText(file),
            "a\uFFFD" "b\n" "c\n" "d\uFFFC" "e\uFFFD" "f\uFFFD" "g\nh\uF0B7" "i\uFEFF" "j");
}

}  // namespace
