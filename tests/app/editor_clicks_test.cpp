// Clicks and drags in the text place the caret and select as in any editor:
// a plain click, a click beside or inside the selection, Shift+click, drags
// either way.
#include <QAbstractTextDocumentLayout>
#include <QChildEvent>
#include <QDrag>
#include <QScrollBar>
#include <QTextList>

#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// One input of a case. `at` is a caret position in the text, except that for Select it is the
// length of a selection starting at 0. `keys` counts for Press and Release alone.
struct Step {
  enum { Select, Press, Move, Release } what;
  int at;
  Qt::KeyboardModifiers keys = {};
};

// Drags of the selection that start, seen as the QDrag each one makes.
class DragStarts : public QObject {
 public:
  explicit DragStarts(QObject* editor) { editor->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ChildAdded && qobject_cast<QDrag*>(static_cast<QChildEvent*>(e)->child())) ++count;
    // False lets the event go on to the editor, which behaves as if nobody were watching.
    return false;
  }
};

// Each case replays its steps on a fresh line of 16 letters and then looks at the cursor the
// editor ends up with. In "a drag back over its start" the press at 6 fixes the anchor, and the
// moves to 9 and then 4 carry the position across it, which gives position 4 and anchor 6.
TEST_F(MarkingTest, ClicksAndDragsPlaceTheCaretAndSelect) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // The anchor is the end that stays where the press was, the position the end that moves. Both
    // are checked because a drag from 2 to 8 and one from 8 to 2 select the same letters and
    // differ only here. Equal values mean that nothing is selected.
    int position, anchor;
  };
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  // Select 5 covers "abcde", so a press at 9 lies beside the selection and one at 2 inside it.
  const Case cases[] = {
      {"a click", {{Step::Press, 3}, {Step::Release, 3}}, 3, 3},
      {"a click beside the selection", {{Step::Select, 5}, {Step::Press, 9}, {Step::Release, 9}}, 9, 9},
      {"a click inside the selection", {{Step::Select, 5}, {Step::Press, 2}, {Step::Release, 2}}, 2, 2},
      {"Shift+click",
       {{Step::Press, 2}, {Step::Release, 2}, {Step::Press, 8, shift}, {Step::Release, 8, shift}},
       8,
       2},
      {"a drag to the right", {{Step::Press, 2}, {Step::Move, 5}, {Step::Move, 8}, {Step::Release, 8}}, 8, 2},
      {"a drag to the left", {{Step::Press, 8}, {Step::Move, 2}, {Step::Release, 2}}, 2, 8},
      {"a drag back over its start", {{Step::Press, 6}, {Step::Move, 9}, {Step::Move, 4}, {Step::Release, 4}}, 4, 6},
      {"a drag after a click inside the selection",
       {{Step::Select, 5}, {Step::Press, 2}, {Step::Release, 2}, {Step::Press, 9}, {Step::Move, 12},
        {Step::Release, 12}},
       12,
       9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs({{"abcdefghijklmnop", QTextCharFormat()}});
    DragStarts drags(editor());
    for (const Step& s : c.steps) {
      switch (s.what) {
        case Step::Select: editor()->SetSelection(0, s.at); break;
        case Step::Press:
          tick += 1000;  // never a double click
          QTest::mousePress(viewport(), Qt::LeftButton, s.keys, caretPoint(s.at));
          break;
        case Step::Move: QTest::mouseMove(viewport(), caretPoint(s.at)); break;
        case Step::Release: QTest::mouseRelease(viewport(), Qt::LeftButton, s.keys, caretPoint(s.at)); break;
      }
    }
    EXPECT_EQ(editor()->textCursor().position(), c.position);
    EXPECT_EQ(editor()->textCursor().anchor(), c.anchor);
    // Dropping dragged text would move letters, so the text has to come out as it went in.
    EXPECT_EQ(editor()->toPlainText(), "abcdefghijklmnop");
    EXPECT_EQ(drags.count, 0) << "the selection was dragged";
  }
}

}  // namespace

namespace {

TEST_F(MarkingTest, AClickTicksTheCheckBoxOfAPastedTaskList) {
  editor()->Clear();
  QTextCursor c(editor()->document());
  c.insertText("first line");
  QTextListFormat list;
  // The list keeps an ordinary bullet style. What makes the item a task is the marker in its block
  // format, set below.
  list.setStyle(QTextListFormat::ListDisc);
  c.insertList(list);
  // setBlockFormat replaces the whole format, the tie to the list included, so the item's own
  // format is read and changed. This has to follow insertList, which moves the cursor into the new
  // item.
  QTextBlockFormat box = c.blockFormat();
  box.setMarker(QTextBlockFormat::MarkerType::Unchecked);
  c.setBlockFormat(box);
  c.insertText("a task");
  QApplication::processEvents();
  const QTextBlock task = editor()->document()->lastBlock();
  // Where Qt draws the check box: left of the text, on the task's line.
  QAbstractTextDocumentLayout* layout = editor()->document()->documentLayout();
  const QRectF r = layout->blockBoundingRect(task);
  // A negative x stands for "not found yet": it keeps the scan going, and the assertion after the
  // loop tests it. The scan runs along the middle of the task's line and goes 2 pixels past the
  // first hit, so a marker first met at x = 20 is clicked at 22.
  QPoint at(-1, -1);
  for (int x = 0; x < int(r.left()) + 40 && at.x() < 0; ++x)
    if (layout->blockWithMarkerAt(QPointF(x, r.center().y())).isValid()) at = QPoint(x + 2, int(r.center().y()));
  ASSERT_GE(at.x(), 0) << "no check box drawn";
  // The layout gives document coordinates and the mouse needs viewport ones. Scrolled down by 30,
  // a box at y = 45 is clicked at 15.
  const QPoint onScreen = at - QPoint(editor()->horizontalScrollBar()->value(), editor()->verticalScrollBar()->value());
  tick += 1000;
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen);
  EXPECT_EQ(editor()->document()->lastBlock().blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
}

}  // namespace
