// File > Export Flashcards: the dialog offers the marks of Export Words and
// "Other colours", and the file it writes holds the same bytes as
// tavelin-sheet --cards on the saved sheet.
#include <QCheckBox>
#include <QProcess>
#include <QProcessEnvironment>

#include "app/panels/definitions_panel.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// Both sides read this one dictionary, the window through setDictionary and the command through
// WNSEARCHDIR. With two different ones the definitions, and so the bytes, could differ.
const QString kFixture = QString(TAVELIN_TEST_DATA) + "/wordnet";

// Sets up a sheet of eight lines, "abate" twice, with three words coloured. It can be exported
// through the window's dialogs or through the command line, and the test compares the two results.
class ExportFlashcardsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->Definitions->setDictionary(openWordNet(kFixture.toStdString()));
    openWordList(write("words.txt", "abate\nobdurate\ngoose\ngibberish\nrun\nlaissez-faire\ndon't\nabate\n"));
    // Silver comes out as "known" and red as "other" in the cards checked below; the words not
    // named here keep the colour the list gave them.
    const std::pair<const char*, QColor> marks[] = {
        {"obdurate", QColor(192, 192, 192)}, {"goose", QColor(0, 0, 255)}, {"run", QColor(255, 0, 0)}};
    for (const auto& [word, color] : marks) {
      // find takes the first hit and also matches inside words, so no earlier line may contain one
      // of these three words.
      const QTextCursor c = window->Editor->document()->find(word);
      colorText(c.selectionStart(), c.selectionEnd(), color);
    }
  }
  // Runs Export Flashcards with the boxes named ticked, into `file`.
  void exportCards(const QString& file, const QStringList& ticked) {
    // The answers are lined up before the command is triggered, in the order the dialogs appear:
    // first the choice of marks, then the file.
    DialogAnswers answers;
    answers.then([=](QWidget* w) {
      EXPECT_EQ(w->windowTitle(), "Export Flashcards");
      const QCheckBox* unique = w->findChild<QCheckBox*>("ExportUnique");
      EXPECT_TRUE(!unique || !unique->isVisibleTo(w));  // repeats always go
      for (const char* name : {"ExportUnmarked", "ExportKnown", "ExportWellKnown", "ExportOther"}) {
        auto* box = w->findChild<QCheckBox*>(name);
        ASSERT_TRUE(box) << name;
        // Each box is set both ways, so neither the defaults nor the choice of an earlier export
        // matters.
        box->setChecked(ticked.contains(name));
      }
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->text() == "OK" || b->text() == "&OK") return b->click();
      ADD_FAILURE() << "no OK button";
    });
    answers.chooseFile(file);
    withDialogs(answers, [&] { window->FileExportFlashcardsCmd->trigger(); });
  }
  QByteArray runCards(const QString& mark, const QString& file) {
    QProcess p;
    // The variable is added to a copy of the whole environment, so the command keeps the other
    // settings it may need to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("WNSEARCHDIR", kFixture);
    p.setProcessEnvironment(env);
    p.start(QString(TAVELIN_BINARY_DIR) + "/src/cli/tavelin-sheet", {"--cards", mark, file});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
  }
};

TEST_F(ExportFlashcardsTest, WritesTheBytesOfTheCommandLineForEachChoiceOfMarks) {
  const QString sheet = path("sheet.rtf");
  // The command reads a file while the menu exports what the window holds, so the sheet is saved
  // before either runs.
  window->WriteDocument(sheet);
  const struct {
    QStringList boxes;
    const char* mark;
  } rows[] = {{{"ExportUnmarked", "ExportKnown", "ExportWellKnown", "ExportOther"}, "all"},
              {{"ExportUnmarked"}, "unmarked"},
              {{"ExportOther"}, "other"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mark);
    const QString cards = path(QString("cards-%1.txt").arg(r.mark));
    exportCards(cards, r.boxes);
    const QByteArray written = read(cards);
    EXPECT_EQ(written, runCards(r.mark, sheet));
    EXPECT_TRUE(written.startsWith("#separator:tab\n#html:true\n"));
  }
  // The file ends in a line feed, so split gives an empty last piece: 4 + 7 + 1 = 12. The cards
  // start at index 4 in the order of the sheet, which puts "run" at 8.
  const QList<QByteArray> all = read(path("cards-all.txt")).split('\n');
  // Four header lines, seven words (abate once), and the end of the last line.
  ASSERT_EQ(all.size(), 4 + 7 + 1);
  EXPECT_TRUE(all[4].startsWith("abate\t<div><i>verb</i><ol><li>make less active or intense"));
  EXPECT_TRUE(all[5].startsWith("obdurate\t") && all[5].endsWith("\ttavelin known"));
  // Two tabs in a row are an empty definition field.
  EXPECT_TRUE(all[7].startsWith("gibberish\t\t")) << all[7].toStdString();  // no entry, still a card
  EXPECT_TRUE(all[8].endsWith("\ttavelin other"));
}

}  // namespace
