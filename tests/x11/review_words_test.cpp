// Review Words with real keys: F9 starts at the sheet's first word with its
// meaning hidden, Space shows it, 1 2 3 grade and go on, Esc ends with the
// summary, and every grade is in the saved file and one Ctrl+Z from undone.
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>

#include <QPushButton>

#include "app/panels/definitions_panel.h"
#include "app/panels/pronunciation.h"
#include "core/speech/voice.h"
#include "app/panels/word_review.h"
#include "core/files/document_load.h"
#include "core/sheets/word_marks.h"
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// Gives each test empty settings, no sound device, the test dictionary and a sheet of five
// unmarked words, one to a paragraph. The tests press real keys, then compare the editor's
// selection, the panel's text and the marks read back from a saved file.
class ReviewWordsTest : public DesktopTest {
 protected:
  void SetUp() override {
    QSettings().clear();
    // No sound server and no sound card, whatever the machine has: the window must work on without.
    for (const char* name : {"PULSE_SERVER", "ALSA_CONFIG_PATH"}) saved_.emplace_back(name, qgetenv(name));
    // Both variables must be set before DesktopTest::SetUp brings the window on screen, since the
    // search for a sound device would otherwise find the machine's own.
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavelin-test");
    qputenv("ALSA_CONFIG_PATH", "/nonexistent/tavelin-test");
    DesktopTest::SetUp();
    window->Definitions->setDictionary(openWordNet(std::string(TAVELIN_TEST_DATA) + "/wordnet"));
    window->Review->setScope(ReviewScope::NotWellKnown);
    openWordList(write("words.txt", "abate\nobdurate\ngoose\nrun\nobstinate\n"));
    waitForActiveEditor();
  }
  void TearDown() override {
    DesktopTest::TearDown();
    // Cleared again after DesktopTest::TearDown, so that settings written while the window goes
    // away do not reach the next test.
    QSettings().clear();
    // A null value means the variable was not set at all, which differs from set but empty, so it
    // is removed rather than written back.
    for (const auto& [name, value] : saved_)
      if (value.isNull()) qunsetenv(name);
      else qputenv(name, value);
  }
  std::vector<std::pair<const char*, QByteArray>> saved_;
  // Every text the panel shows: its labels, its buttons and its entry.
  QString panelText() const {
    QStringList texts;
    // isVisibleTo asks whether a label would show if the panel did, so hidden labels are left out
    // whether or not the panel itself is on screen.
    for (const QLabel* l : window->Definitions->findChildren<QLabel*>())
      if (l->isVisibleTo(window->Definitions)) texts << l->text();
    for (const QAbstractButton* b : window->Definitions->findChildren<QAbstractButton*>())
      if (b->isVisibleTo(window->Definitions)) texts << b->text();
    if (window->Definitions->view()->isVisibleTo(window->Definitions))
      texts << window->Definitions->view()->toPlainText();
    return texts.join('\n');
  }
  // The words of the saved file with their marks.
  std::vector<MarkedWord> savedWords() {
    // Goes through a file on purpose: the marks compared are those that writing and reading keep,
    // not those in the editor's memory.
    const QString file = path("sheet.rtf");
    window->WriteDocument(file);
    DocumentFileResult read = readDocumentFile(file.toStdString());
    EXPECT_EQ(read.error, 0);
    std::vector<MarkedWord> out;
    for (const Paragraph& p : documentModel(std::move(read.document)).paragraphs)
      for (MarkedWord& w : paragraphWords(p)) out.push_back(std::move(w));
    return out;
  }
  // isAncestorOf is false for the panel itself, so the focus must be on a widget inside it.
  bool reviewHasFocus() const {
    const QWidget* f = QApplication::focusWidget();
    return f && window->Definitions->isAncestorOf(f);
  }
};

constexpr const char* kAbateMeaning = "make less active or intense";

TEST_F(ReviewWordsTest, GradesFourWordsByKeyAndEndsWithTheSummary) {
  ASSERT_TRUE(pressKeysFor("F9", window->EditReviewWordsCmd));
  ASSERT_TRUE(waitUntil([&] { return reviewHasFocus(); }));
  EXPECT_TRUE(window->Definitions->isVisible());
  EXPECT_EQ(window->Editor->SelectedText(), "abate");
  EXPECT_TRUE(panelText().contains("abate"));
  EXPECT_FALSE(panelText().contains(kAbateMeaning)) << panelText().toStdString();

  pressKeys("space");
  EXPECT_TRUE(waitUntil([&] { return panelText().contains(kAbateMeaning); })) << panelText().toStdString();

  // Each key grades the selected word and moves on: 2 marks abate known, 3 marks obdurate well
  // known, 1 leaves goose unmarked, 2 marks run known. `nextWord` is the word selected afterwards.
  const struct {
    const char* key;
    const char* nextWord;
  } grades[] = {{"2", "obdurate"}, {"3", "goose"}, {"1", "run"}, {"2", "obstinate"}};
  for (const auto& g : grades) {
    SCOPED_TRACE(g.key);
    pressKeys(g.key);
    EXPECT_TRUE(waitUntil([&] { return window->Editor->SelectedText() == g.nextWord; }))
        << window->Editor->SelectedText().toStdString();
    EXPECT_FALSE(panelText().contains(kAbateMeaning));
  }
  // Known are abate and run, well known is obdurate; unmarked are goose, graded 1, and obstinate,
  // not graded yet.
  EXPECT_EQ(window->Panel3->text(), "Known 2 \u00B7 Well known 1 \u00B7 Unmarked 2");

  pressKeys("Escape");
  // Four words were graded. Obstinate was reached but got no grade, so it is not counted, and the
  // one "not yet" is goose.
  const QString summary = "Reviewed 4 words: 2 known, 1 well known, 1 not yet.";
  EXPECT_TRUE(waitUntil([&] { return panelText().contains(summary); })) << panelText().toStdString();
  EXPECT_EQ(window->StatusBar->currentMessage(), summary);
  EXPECT_TRUE(waitUntil([&] { return window->Editor->hasFocus(); }));
  EXPECT_FALSE(wmState(*window).iconic);
  EXPECT_FALSE(window->Review->active());
  // The caret stays at the word where the review ended, not at the one where it began.
  EXPECT_EQ(window->Editor->wordAt(window->Editor->SelectionStart()), "obstinate");

  using M = WordMark;
  const std::vector<MarkedWord> graded{
      {"abate", M::Known}, {"obdurate", M::WellKnown}, {"goose", M::Unmarked}, {"run", M::Known},
      {"obstinate", M::Unmarked}};
  EXPECT_EQ(savedWords(), graded);

  // The editor takes Ctrl+Z itself, before the window's command.
  const int undoSteps = window->Editor->document()->availableUndoSteps();
  pressKeys("ctrl+z");
  ASSERT_TRUE(waitUntil([&] { return window->Editor->document()->availableUndoSteps() == undoSteps - 1; }));
  std::vector<MarkedWord> undone = graded;
  // Index 3 is run, the last word graded, so one undo takes back its mark alone and the earlier
  // grades stay.
  undone[3].mark = M::Unmarked;
  EXPECT_EQ(savedWords(), undone);
}

TEST_F(ReviewWordsTest, ArrowsMoveWithoutMarkingAndScopeSkipsWellKnownWords) {
  // Blue makes every word well known; goose in black and run in silver are then the only two that
  // the NotWellKnown scope leaves. The count includes the document's closing paragraph separator,
  // hence the -1.
  colorText(0, window->Editor->document()->characterCount() - 1, QColor(0, 0, 255));
  QTextCursor goose = window->Editor->document()->find("goose");
  colorText(goose.selectionStart(), goose.selectionEnd(), QColor(0, 0, 0));
  QTextCursor run = window->Editor->document()->find("run");
  colorText(run.selectionStart(), run.selectionEnd(), QColor(192, 192, 192));
  // Taken after the colouring, which adds undo steps of its own, so that the comparison at the end
  // covers the review alone.
  const int undoSteps = window->Editor->document()->availableUndoSteps();
  ASSERT_TRUE(pressKeysFor("F9", window->EditReviewWordsCmd));
  ASSERT_TRUE(waitUntil([&] { return reviewHasFocus(); }));
  EXPECT_EQ(window->Editor->SelectedText(), "goose");
  pressKeys("Right");
  EXPECT_TRUE(waitUntil([&] { return window->Editor->SelectedText() == "run"; }));
  pressKeys("Left");
  EXPECT_TRUE(waitUntil([&] { return window->Editor->SelectedText() == "goose"; }));
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return !window->Review->active(); }));
  // Goose and run were both shown, but only a grade counts a word as reviewed.
  EXPECT_EQ(window->StatusBar->currentMessage(), "Reviewed 0 words: 0 known, 0 well known, 0 not yet.");
  EXPECT_EQ(window->Editor->document()->availableUndoSteps(), undoSteps);
  EXPECT_EQ(window->Editor->wordAt(window->Editor->SelectionStart()), "goose");
}

TEST_F(ReviewWordsTest, WithoutASoundDeviceSayIsDisabledWithTheReasonAndTheReviewGoesOn) {
  QPushButton* say = window->Definitions->sayButton();
  // While the reason starts with "Looking" the search for a device is still going on, and the
  // checks below need its final result.
  ASSERT_TRUE(waitUntil([&] { return !window->Pronouncer->whyNot().startsWith("Looking"); }));
  EXPECT_FALSE(window->Pronouncer->canSay());
  EXPECT_FALSE(say->isEnabled());
  EXPECT_FALSE(window->ViewSayWordCmd->isEnabled());
  EXPECT_FALSE(say->toolTip().isEmpty());
  EXPECT_EQ(say->toolTip(), window->Pronouncer->whyNot());
  // The wording is checked only where the machine has a voice. Without one the reason may be
  // another, but the button must still give the same reason as the Pronouncer.
  if (Voice::shared().available()) {
    EXPECT_EQ(say->toolTip(), "There is no sound device to say the word on.");
  }

  ASSERT_TRUE(pressKeysFor("F9", window->EditReviewWordsCmd));
  ASSERT_TRUE(waitUntil([&] { return reviewHasFocus(); }));
  // The pronunciation shows all the same, under the word.
  if (Voice::shared().available()) {
    // The literal is cut after the escapes because a hex escape takes in every hex digit that
    // follows: \x90 joined to the b would read as \x90b.
    EXPECT_EQ(window->Definitions->pronunciationLabel()->text(),
              QString::fromUtf8("/\xC9\x90" "b\xCB\x88" "e\xC9\xAA" "t/"));
  }
  // With no device, p must neither hold up the review nor count as a grade: the 2 after it still
  // marks abate, and the summary reports one word.
  pressKeys("p");
  pressKeys("2");
  EXPECT_TRUE(waitUntil([&] { return window->Editor->SelectedText() == "obdurate"; }));
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return window->StatusBar->currentMessage() ==
                                     "Reviewed 1 word: 1 known, 0 well known, 0 not yet."; }))
      << window->StatusBar->currentMessage().toStdString();
}

}  // namespace
