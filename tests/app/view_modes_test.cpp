// The four view toggles change the window, never the document.
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// Everything a toggle must leave as it was.
struct DocumentState {
  // The markup carries character formats along with the text, so a lost colour shows up as well as
  // a lost word.
  QString html;
  bool modified;
  int anchor, position, scroll;
  QTextCharFormat defaults;
  bool operator==(const DocumentState&) const = default;
};

// Copies values out of the live editor, so a state taken before a toggle does not follow later
// changes.
DocumentState stateOf(TMainForm& w) {
  return {w.Editor->document()->toHtml(), w.Editor->Modified(), w.Editor->textCursor().anchor(),
          w.Editor->textCursor().position(), w.Editor->verticalScrollBar()->value(),
          w.Editor->defaultFormat()};
}

}  // namespace

class ViewModesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QByteArray list;
    // 800 lines make the sheet much taller than the view, which leaves room to scroll to 300.
    for (int i = 1; i <= 800; ++i) list += "word" + QByteArray::number(i) + "\n";
    openWordList(write("w.txt", list));
    // A silver mark, a selection and a scrolled view.
    colorText(9, 14, QColor(192, 192, 192));
    window->Editor->SetSelection(3000, 5);
    // Pending layout and scrolling from the selection must be done first: setValue clamps to the
    // bar's current maximum, and a late scroll would move the view away again.
    QApplication::processEvents();
    window->Editor->verticalScrollBar()->setValue(300);
    QApplication::processEvents();
    // A clamped value would weaken the scroll comparison, so a failure here keeps the test body
    // from running.
    ASSERT_EQ(window->Editor->verticalScrollBar()->value(), 300);
  }
};

TEST_F(ViewModesTest, EveryToggleKeepsTheDocumentWhole) {
  for (QAction* toggle : {window->ViewTitle, window->ViewToolBar, window->ViewStatusBar, window->ViewStayOnTop}) {
    SCOPED_TRACE(toggle->objectName().toStdString());
    // The first round switches the toggle away from its starting state and the second switches it
    // back, so the next toggle starts from the usual window.
    for (int twice = 0; twice < 2; ++twice) {
      SCOPED_TRACE(twice);
      const DocumentState before = stateOf(*window);
      toggle->trigger();
      // Resizes and repaints arrive as events, and a change they cause must land before the second
      // state is taken.
      QApplication::processEvents();
      const DocumentState after = stateOf(*window);
      EXPECT_EQ(after.html, before.html);
      EXPECT_EQ(after.modified, before.modified);
      EXPECT_EQ(after.anchor, before.anchor);
      EXPECT_EQ(after.position, before.position);
      EXPECT_EQ(after.scroll, before.scroll);
      EXPECT_TRUE(after.defaults == before.defaults);
    }
  }
}

TEST_F(ViewModesTest, BarsShowAndHideWithTheirCheckMarks) {
  window->ViewToolBar->trigger();
  EXPECT_FALSE(window->ViewToolBar->isChecked());
  EXPECT_FALSE(window->StandardToolBar->isVisible());
  window->ViewStatusBar->trigger();
  EXPECT_FALSE(window->StatusBar->isVisible());
  window->ViewToolBar->trigger();
  window->ViewStatusBar->trigger();
  // isVisible() also needs the parent window to be shown, so this covers the window as well as the
  // bar.
  EXPECT_TRUE(window->StandardToolBar->isVisible());
  EXPECT_TRUE(window->StatusBar->isVisible());
}

TEST_F(ViewModesTest, TitleBarOffIsAFramelessWindowWhoseInsideKeepsItsPlace) {
  // The window starts maximized, and a position and size of its own need the normal state.
  window->showNormal();
  window->setGeometry(100, 120, 700, 400);
  QApplication::processEvents();
  // geometry() leaves out the frame, so it can stay equal while the title bar goes. It is read
  // back because the window system may adjust the size asked for.
  const QRect inside = window->geometry();
  window->ViewTitle->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->ViewTitle->isChecked());
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->geometry(), inside);
  window->ViewTitle->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->geometry(), inside);
  // Qt hides a window when its flags change, so it has to be shown again after each switch.
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ViewModesTest, StayOnTopIsASmallToolWindowAndEndsTheMaximizedState) {
  ASSERT_TRUE(window->isMaximized());
  window->ViewStayOnTop->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  // The window type is a value within the mask, not a single bit: Qt::Window is 0x1 and Qt::Tool
  // 0xb, so testing with & Qt::Tool alone would also accept a plain window.
  EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(window->isMaximized());
  window->ViewStayOnTop->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
  // Leaving stay on top does not bring back the maximized state it ended.
  EXPECT_FALSE(window->isMaximized());
}

TEST_F(ViewModesTest, TheFrameCommandsIgnoreEachOther) {
  // Title bar off, then stay on top on and off: the normal title bar is back
  // while the View menu still shows Title unchecked.
  window->ViewTitle->trigger();
  window->ViewStayOnTop->trigger();
  EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  window->ViewStayOnTop->trigger();
  // Leaving stay on top drops the frameless flag that the Title command had set, yet that
  // command's check mark stays off.
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_FALSE(window->ViewTitle->isChecked());
  // Title bar on while staying on top: a normal frame that stays on top.
  window->ViewStayOnTop->trigger();
  // Title was still unchecked, so this trigger checks it; the type goes from Tool to Window and
  // the on-top hint remains.
  window->ViewTitle->trigger();
  EXPECT_TRUE(window->ViewTitle->isChecked());
  EXPECT_EQ(window->windowFlags() & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Built on WindowTest directly, so no word list is loaded. Each of the two commands runs twice,
// interleaved, which also passes through the state where both are in effect.
TEST_F(WindowTest, AnEmptyDocumentStaysEmptyAndUnmodifiedThroughTheToggles) {
  for (QAction* toggle : {window->ViewTitle, window->ViewStayOnTop, window->ViewTitle, window->ViewStayOnTop})
    toggle->trigger();
  // An empty document still has one paragraph, hence a list with one empty string and not an empty
  // list.
  EXPECT_EQ(paragraphs(), QStringList{""});
  EXPECT_FALSE(window->Editor->Modified());
  EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
}
