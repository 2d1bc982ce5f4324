// The Definitions panel: F8 shows it, it follows the caret and the marked word
// without holding up the key or click, and it keeps its state across runs and
// through the view modes. Lookups use the small database in tests/data/wordnet.
#include <QMenu>
#include <QSettings>
#include <QTextBrowser>

#include "app/panels/definitions_panel.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

const std::string kFixture = std::string(TAVELIN_TEST_DATA) + "/wordnet";

// Settings are wiped before the base class sets up, so nothing an earlier window saved can decide
// whether the panel starts open, and wiped again after the base class has taken its window down.
// The fixture database goes in last because it is handed to a panel, which has to exist first.
class DefinitionsTest : public WindowTest {
 protected:
  void SetUp() override {
    QSettings().clear();
    WindowTest::SetUp();
    useFixture();
  }
  void TearDown() override {
    WindowTest::TearDown();
    QSettings().clear();
  }
  // The dictionary belongs to one panel, so a test that calls makeWindow() and then needs lookups
  // has to call this again.
  void useFixture() { panel()->setDictionary(openWordNet(kFixture)); }
  // Fetched through the window at every call, so the helpers still reach the right panel after
  // makeWindow() has replaced the window.
  TDefinitionsPanel* panel() const { return window->Definitions; }
  QString shown() const { return panel()->view()->toPlainText(); }
  // textCursor() returns a copy, so the move takes effect only once the cursor is set back.
  // Setting the position without keeping the anchor also drops any selection.
  void caretAt(int position) {
    QTextCursor c = window->Editor->textCursor();
    c.setPosition(position);
    window->Editor->setTextCursor(c);
  }
  // Waits for the lookup that follows a caret move.
  void settle() { QTest::qWait(TDefinitionsPanel::kFollowDelayMs * 3); }
  void press(Qt::Key key) { QTest::keyClick(window->Editor, key); }
};

TEST_F(DefinitionsTest, F8ShowsAndHidesThePanelAfterStayOnTop) {
  const QList<QAction*> view = window->View_MI->actions();
  // indexOf() gives -1 for a missing action and 0 for the first one; requiring at least 1 keeps
  // the index on the next line valid.
  ASSERT_GE(view.indexOf(window->ViewDefinitions), 1);
  EXPECT_EQ(view[view.indexOf(window->ViewDefinitions) - 1], window->ViewStayOnTop);
  EXPECT_EQ(window->ViewDefinitions->shortcut(), QKeySequence(Qt::Key_F8));
  EXPECT_FALSE(window->ViewDefinitions->isChecked());
  EXPECT_FALSE(panel()->isVisible());  // the window starts as it always did

  press(Qt::Key_F8);
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(window->ViewDefinitions->isChecked());
  EXPECT_EQ(window->dockWidgetArea(panel()), Qt::RightDockWidgetArea);
  press(Qt::Key_F8);
  EXPECT_FALSE(panel()->isVisible());
  EXPECT_FALSE(window->ViewDefinitions->isChecked());

  // Opened a third time so that closing the panel itself, not the action, has to clear the check
  // mark.
  press(Qt::Key_F8);
  panel()->close();  // its own close button
  EXPECT_FALSE(window->ViewDefinitions->isChecked());
}

TEST_F(DefinitionsTest, FollowsTheCaretOffTheKeystrokesPath) {
  window->Editor->setPlainText("abated geese zzz, don\u2019t");
  press(Qt::Key_F8);
  caretAt(2);
  // The move is handled before the lookup runs.
  EXPECT_NE(panel()->shownWord(), "abated");
  settle();
  EXPECT_EQ(panel()->shownWord(), "abated");
  // The panel remembers the word as it stands in the text, while the entry opens with its base
  // form.
  EXPECT_TRUE(shown().startsWith("abate\n")) << shown().toStdString();
  EXPECT_TRUE(shown().contains("make less active or intense"));
  EXPECT_TRUE(shown().contains("The storm abated"));

  press(Qt::Key_End);  // after "don't": the word that ends at the caret
  settle();
  EXPECT_EQ(panel()->shownWord(), "don\u2019t");
  EXPECT_TRUE(shown().contains("a rule of what not to do"));

  caretAt(14);
  settle();
  EXPECT_EQ(shown(), "No entry for 'zzz'.");

  // Off a word the last entry stays.
  caretAt(16);
  settle();
  EXPECT_EQ(shown(), "No entry for 'zzz'.");

  // Hidden, it looks nothing up.
  press(Qt::Key_F8);
  // This is inside "geese", so a panel that still followed the caret while hidden would change its
  // word from "zzz".
  caretAt(8);
  settle();
  EXPECT_EQ(panel()->shownWord(), "zzz");
}

TEST_F(DefinitionsTest, ShowsTheWordADoubleClickMarked) {
  // A clock fixed at 1000 keeps the outcome independent of how quickly the test delivers its
  // clicks.
  window->TickCount = [] { return 1000u; };
  openWordList(write("words.txt", "slake\ngeese\nabate\n"));
  window->ViewDefinitions->trigger();
  const QString row = window->Editor->document()->begin().text();
  QTextCursor c(window->Editor->document());
  c.setPosition(row.indexOf("geese") + 2);
  const QPoint p = window->Editor->cursorRect(c).center();
  // A text edit takes its mouse events on the viewport, and cursorRect() is in the viewport's
  // coordinates too.
  QWidget* viewport = window->Editor->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, p);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, p);
  QTest::mousePress(viewport, Qt::LeftButton, {}, p);
  QTest::mouseDClick(viewport, Qt::LeftButton, {}, p);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, p);
  ASSERT_EQ(window->Editor->SelectionLength(), 0);  // marked: the selection collapsed
  settle();
  EXPECT_EQ(panel()->shownWord(), "geese");
  EXPECT_TRUE(shown().startsWith("goose\n"));
}

TEST_F(DefinitionsTest, WithoutTheDatabaseItNamesThePackage) {
  // Replaces the fixture database from SetUp with the result of opening a folder that does not
  // exist; the failure shows up as text in the panel once a word is looked up.
  panel()->setDictionary(openWordNet("/nonexistent"));
  window->Editor->setPlainText("abate");
  press(Qt::Key_F8);
  caretAt(1);
  settle();
  EXPECT_TRUE(shown().contains("wordnet-base")) << shown().toStdString();
  // The rest of the program goes on as before.
  window->Editor->SetSelection(0, 5);
  window->BoldButton->trigger();
  EXPECT_TRUE(window->Editor->SelectionAttributes().Style() & TTextAttributes::fsBold);
}

TEST_F(DefinitionsTest, KeepsItsStateAcrossRunsAndViewModes) {
  window->Editor->setPlainText("abate geese");
  press(Qt::Key_F8);
  window->resizeDocks({panel()}, {400}, Qt::Horizontal);
  QApplication::processEvents();
  // The width actually reached is the reference, not the 400 asked for, since the layout may
  // settle on another value.
  const int width = panel()->width();
  caretAt(1);
  settle();
  for (QAction* mode : {window->ViewTitle, window->ViewToolBar, window->ViewStatusBar, window->ViewStayOnTop}) {
    // Triggering twice checks the panel with the mode switched and again with it switched back, so
    // the window ends in its first state and the widths can be compared.
    for (int twice = 0; twice < 2; ++twice) {
      mode->trigger();
      QApplication::processEvents();
      EXPECT_TRUE(panel()->isVisible()) << mode->objectName().toStdString();
      EXPECT_FALSE(panel()->isFloating());
      EXPECT_EQ(panel()->shownWord(), "abate");
    }
  }
  EXPECT_EQ(panel()->width(), width);

  window->close();
  makeWindow();
  useFixture();
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(window->ViewDefinitions->isChecked());
  EXPECT_NEAR(panel()->width(), width, 2);

  // A second restart covers the floating state and a third the hidden one. Neither looks a word
  // up, so the fixture database isn't set again.
  panel()->setFloating(true);
  window->close();
  makeWindow();
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_TRUE(panel()->isFloating());

  press(Qt::Key_F8);
  window->close();
  makeWindow();
  EXPECT_FALSE(panel()->isVisible());
  EXPECT_FALSE(window->ViewDefinitions->isChecked());
}

TEST(DefinitionHtml, EscapesTheDatabasesText) {
  WordDefinition d;
  d.status = LookupStatus::Found;
  d.baseForm = "a<b>";
  // Markup characters sit in the lemma, the gloss and the related word, so a field inserted
  // without escaping would show up in one of the checks below.
  d.parts.push_back({"noun", "a<b>", {{"x & <i>y</i>", {"\"q\""}, {"s<t"}}}});
  const QString html = definitionHtml(d);
  EXPECT_FALSE(html.contains("<b>")) << html.toStdString();
  EXPECT_TRUE(html.contains("a&lt;b&gt;"));
  EXPECT_TRUE(html.contains("x &amp; &lt;i&gt;y&lt;/i&gt;"));
  EXPECT_TRUE(html.contains("s&lt;t"));
}

TEST_F(DefinitionsTest, ANewDocumentOrSheetClearsThePanel) {
  window->Editor->setPlainText("abated geese");
  press(Qt::Key_F8);
  caretAt(2);
  settle();
  ASSERT_TRUE(shown().contains("make less active or intense"));
  const std::function<void()> replacements[] = {
      [&] { window->FileNew(); },
      [&] { openWordList(write("words.txt", "abate\ngoose\n")); },
  };
  // Every pass ends with "abated" looked up again, so the next replacement also starts from a
  // filled panel.
  for (const auto& replace : replacements) {
    caretAt(2);
    settle();
    replace();
    // Checked without settle(): the panel has to be empty as soon as the document is replaced, not
    // after the lookup delay.
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(panel()->shownWord(), "");
    // The word at the caret of the new document is looked up again, even the same word.
    window->Editor->setPlainText("abated");
    caretAt(2);
    settle();
    EXPECT_TRUE(shown().contains("make less active or intense"));
  }
}

TEST(DefinitionHtml, EveryTextReadsAtFourAndAHalfToOneInLightAndDarkPalettes) {
  WordDefinition d;
  d.status = LookupStatus::Found;
  d.baseForm = "abate";
  d.parts.push_back({"verb", "abate", {{"make less active", {}, {"slake"}}}});
  const struct {
    const char* name;
    QColor text, base;
  } palettes[] = {{"light", Qt::black, Qt::white},
                  {"dark", QColor(0xEF, 0xF0, 0xF1), QColor(0x23, 0x26, 0x29)},
                  {"grey on grey", QColor(0x30, 0x30, 0x30), QColor(0xD0, 0xD0, 0xD0)}};
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.name);
    QPalette palette;
    palette.setColor(QPalette::Text, p.text);
    palette.setColor(QPalette::Base, p.base);
    const QColor quiet = quietTextColor(palette);
    EXPECT_GE(contrastRatio(quiet, p.base), 4.5);
    EXPECT_LT(contrastRatio(quiet, p.base), contrastRatio(p.text, p.base));  // still the quieter one
    EXPECT_TRUE(definitionHtml(d, palette).contains("color:" + quiet.name())) << definitionHtml(d, palette).toStdString();
  }
  // Known values anchor the ratio that the checks above rely on: black on white is (1 + 0.05) / (0
  // + 0.05) = 21, and grey 0x55, with a luminance near 0.091, gives 1.05 / 0.141, about 7.46.
  EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 0.01);
  EXPECT_NEAR(contrastRatio(QColor(0x55, 0x55, 0x55), Qt::white), 7.46, 0.01);
}

}  // namespace
