// Edit > Find: the matcher's rules (case, whole words by the double click's
// rule), and the find bar in the window: matches as one types, Enter and
// Shift+Enter round the document's end, "N of M", "Not found" in the hint
// line, and Esc back to the editor.
#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>

#include "app/editor/text_find.h"
#include "app/panels/find_bar.h"
#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

TEST(TextMatcher, CaseWholeWordsAndCounts) {
  const struct {
    const char* needle;
    bool matchCase, wholeWords;
    const char* text;
    int first;  // start of the first match, -1 for none
    int count;
  } cases[] = {
      {"abate", false, false, "ABATE abate Abated", 0, 3},
      {"abate", true, false, "ABATE abate Abated", 6, 1},
      {"abate", false, true, "ABATE abate Abated", 0, 2},
      {"don", false, true, "don't don", 6, 1},          // an apostrophe inside a word joins it
      {"laissez", false, true, "laissez-faire", -1, 0},  // so does a hyphen
      {"faire", false, true, "laissez-faire faire-", 14, 1},
      {"aa", false, false, "aaaaa", 0, 2},  // one match after another's end
      {"ad hoc", false, true, "ad hoc, ad hocs", 0, 1},
      {"zeal", false, false, "", -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.needle) + " in " + c.text);
    const TextMatcher m(c.needle, {c.matchCase, c.wholeWords});
    EXPECT_EQ(m.nextIn(QString(c.text), 0), c.first);
    EXPECT_EQ(m.countIn(c.text, INT_MAX), c.count);
  }
  const TextMatcher m("ab", {});
  EXPECT_EQ(m.previousIn("ab ab ab", 6), 3);
  EXPECT_EQ(m.lastIn(QString("ab ab ab"), 6), 3);
  EXPECT_EQ(m.lastIn(QString("ab ab ab"), 8, 4), 6);
  EXPECT_EQ(m.nextIn(QString("ab ab ab"), 1, 4), -1);
  EXPECT_EQ(m.previousIn("ab ab ab", 0), -1);
}

TEST(TextMatcher, FindsRoundTheDocumentsEndBothWays) {
  QTextDocument doc;
  doc.setPlainText("zeal one\nnone\nzeal two zeal");
  const TextMatcher m("zeal", {});
  DocumentFinder finder;
  finder.setDocument(&doc);
  auto at = [&](int from, bool backward, bool expectWrapped) {
    bool wrapped = false;
    const QTextCursor c = finder.find(m, from, backward, &wrapped);
    EXPECT_EQ(wrapped, expectWrapped) << from << (backward ? " back" : " on");
    return c.isNull() ? -1 : c.selectionStart();
  };
  EXPECT_EQ(at(0, false, false), 0);   // a match at the start counts
  EXPECT_EQ(at(1, false, false), 14);  // the next paragraph's
  EXPECT_EQ(at(15, false, false), 23);
  EXPECT_EQ(at(24, false, true), 0);   // round the end
  EXPECT_EQ(at(14, true, false), 0);
  EXPECT_EQ(at(0, true, true), 23);    // round the start
  EXPECT_TRUE(finder.find(TextMatcher("nothing", {}), 5, false).isNull());
  EXPECT_EQ(at(0, false, false), 0);
  // A change of the document is searched, not the text kept from before.
  QTextCursor(&doc).insertText("ZEAL ");
  EXPECT_EQ(at(1, false, false), 5);
  EXPECT_EQ(finder.find(TextMatcher("zeal", {true, false}), 0, false).selectionStart(), 5);
  QTextDocument one;
  one.setPlainText("a zeal b");
  finder.setDocument(&one);
  EXPECT_EQ(finder.find(m, 5, false).selectionStart(), 2);  // round to itself
}

class FindBarTest : public MarkingTest {
 protected:
  // Shortcuts reach the active window only; a notice box takes that away.
  void activate() {
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  TFindBar* bar() const { return window->FindBar; }
  void type(const QString& text) { QTest::keyClicks(bar()->TextBox, text); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(bar()->TextBox, k, m); }
  // "N of M" once the count is done.
  QString count() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar()->counting(); }, 10000));
    QApplication::processEvents();
    return bar()->Count->text();
  }
  QString hint() const { return window->StatusBar->currentMessage(); }
  int selected() const { return editor()->SelectionStart(); }
};

TEST_F(FindBarTest, MatchesAsOneTypesAndStepsRoundTheEnd) {
  sheet("abate\naberrant\nabscond\nacumen\nadamant\nabate\nzeal\n");
  activate();
  editor()->setFocus();
  editor()->SetSelection(0, 0);
  int runs = 0;
  QObject::connect(window->EditFindCmd, &QAction::triggered, [&] { ++runs; });
  QTest::keyClick(editor(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(bar()->isVisible());
  EXPECT_TRUE(bar()->TextBox->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  type("ab");
  EXPECT_EQ(editor()->SelectedText(), "ab");
  EXPECT_EQ(selected(), find("abate"));
  type("s");  // the search goes on from where it began
  EXPECT_EQ(selected(), find("abscond"));
  EXPECT_EQ(count(), "1 of 1");
  key(Qt::Key_Backspace);
  EXPECT_EQ(selected(), find("abate"));
  EXPECT_EQ(count(), "1 of 4");
  const int second = find("aberrant"), third = find("abscond"), fourth = find("abate", 1);
  for (int expected : {second, third, fourth, find("abate")}) {
    key(Qt::Key_Return);
    EXPECT_EQ(selected(), expected);
  }
  EXPECT_EQ(count(), "1 of 4");
  key(Qt::Key_Return, Qt::ShiftModifier);  // back round the start
  EXPECT_EQ(selected(), fourth);
  EXPECT_EQ(count(), "4 of 4");
  window->EditFindPreviousCmd->trigger();
  EXPECT_EQ(selected(), third);
  window->EditFindNextCmd->trigger();
  EXPECT_EQ(selected(), fourth);
  EXPECT_EQ(hint(), "");

  type("x");
  EXPECT_EQ(hint(), "Not found");
  EXPECT_EQ(count(), "0 matches");
  key(Qt::Key_Backspace);
  EXPECT_EQ(hint(), "");
}

TEST_F(FindBarTest, MatchCaseAndWholeWordsNarrowTheMatches) {
  editor()->setPlainText("Zeal zeal zealous zeal's");
  editor()->SetSelection(0, 0);
  window->EditFindCmd->trigger();
  type("zeal");
  EXPECT_EQ(count(), "1 of 4");
  bar()->MatchCase->setChecked(true);
  EXPECT_EQ(selected(), 5);
  EXPECT_EQ(count(), "1 of 3");
  bar()->WholeWords->setChecked(true);
  EXPECT_EQ(selected(), 5);
  EXPECT_EQ(count(), "1 of 1");
  // An edit of the document is counted again.
  QTextCursor end(editor()->document());
  end.movePosition(QTextCursor::End);
  end.insertText(" zeal");
  EXPECT_EQ(count(), "1 of 2");
}

TEST_F(FindBarTest, AMarkedWordIsSelectedAsItIsAndTheToolBarFollows) {
  sheet("abate\naberrant\nabscond\n");
  doubleClickChar(find("aberrant") + 1);
  editor()->SetSelection(0, 0);
  const int steps = editor()->document()->availableUndoSteps();
  window->EditFindCmd->trigger();
  type("aberrant");
  EXPECT_EQ(selected(), find("aberrant"));
  EXPECT_EQ(window->ColorBox->currentText(), "clSilver");
  EXPECT_EQ(colorAt(find("aberrant")), clSilver);  // finding changes no mark
  EXPECT_EQ(editor()->document()->availableUndoSteps(), steps);
}

TEST_F(FindBarTest, EscClosesTheBarAndTheEditorGetsTheKeysWithoutMinimizing) {
  editor()->setPlainText("one two");
  window->EditFindCmd->trigger();
  type("two");
  ASSERT_EQ(selected(), 4);
  key(Qt::Key_Escape);
  EXPECT_FALSE(bar()->isVisible());
  EXPECT_EQ(window->focusWidget(), editor());
  EXPECT_FALSE(window->isMinimized());
  EXPECT_EQ(editor()->SelectedText(), "two");
  // Find Next with the bar closed finds again, round the end.
  window->EditFindNextCmd->trigger();
  EXPECT_EQ(selected(), 4);
  EXPECT_TRUE(bar()->isVisible());
}

}  // namespace
