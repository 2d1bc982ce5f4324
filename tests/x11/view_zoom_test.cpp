// The view zoom on a real desktop: the small window of F5 with the Definitions
// panel open keeps every sheet row on one line, and Ctrl+wheel zooms the view
// without touching the document.
#include <QLineEdit>
#include <QTextBlock>
#include <iostream>

#include "app/editor/view_zoom.h"
#include "app/panels/definitions_panel.h"
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class ZoomDesktopTest : public DesktopTest {
 protected:
  // Both resets go through window->Editor, so they run before the base teardown.
  void TearDown() override {
    // The settings outlive the window: the next test starts at the defaults.
    window->Editor->zoom().actualSize();
    window->Editor->zoom().setFitRows(true);
    DesktopTest::TearDown();
  }
};

TEST_F(ZoomDesktopTest, F5WithTheDefinitionsPanelOpenShowsEachSheetRowAsOneLine) {
  QByteArray words;
  // The appended number makes the 400 words distinct, abandonment0 to abandonment399.
  for (int i = 0; i < 400; ++i) words += "abandonment" + QByteArray::number(i) + "\n";
  openWordList(write("words.txt", words));
  ASSERT_TRUE(pressKeysFor("F8", window->ViewDefinitions));
  // Taken after F8, so the wait below reacts to the size change from F5 and not to the opening of
  // the panel.
  const QSize before = window->size();
  ASSERT_TRUE(pressKeysFor("F5", window->ViewStayOnTop));
  ASSERT_TRUE(waitUntil([&] { return window->size() != before && window->Definitions->isVisible(); }));
  // The condition is never true, so this call lets its whole timeout pass and its result is
  // ignored.
  waitUntil([] { return false; }, 300);  // the window manager's last resizes
  TRichEdit* editor = window->Editor;
  editor->lineCount();  // every paragraph's count up to date
  const int top = editor->cursorForPosition(QPoint(0, 0)).blockNumber();
  // Height - 1 is the last pixel row inside the viewport, so this finds the lowest row on show,
  // even one that is partly cut off.
  const int bottom = editor->cursorForPosition(QPoint(0, editor->viewport()->height() - 1)).blockNumber();
  ASSERT_LT(top, bottom);
  for (int n = top; n <= bottom; ++n)
    EXPECT_EQ(editor->document()->findBlockByNumber(n).lineCount(), 1) << "row " << n << " wraps";
  // The loop covers just the rows on show; the totals also catch a row elsewhere that wraps, as
  // one row on two lines makes the line count one greater than the block count.
  EXPECT_EQ(editor->lineCount(), editor->document()->blockCount());
  std::cout << "window " << window->width() << " x " << window->height() << ", editor "
            << editor->viewport()->width() << " px wide, shown at " << editor->zoom().shownPercent() << " %\n";
}

TEST_F(ZoomDesktopTest, CtrlWheelZoomsAndSavesNothing) {
  const QString file = write("doc.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello zoomed world\\par}");
  window->OpenDocument(file);
  // Saving first makes the program's own output the baseline; the handwritten RTF above could
  // differ from it without any zoom.
  ASSERT_TRUE(window->FileSave());
  const QByteArray saved = read(file);
  const int undoSteps = window->Editor->document()->availableUndoSteps();
  const QString fontSize = window->FontSize->text();
  const QFont defaultFont = window->Editor->document()->defaultFont();
  // The global position below holds only once the window has stopped moving.
  waitForPlacement();
  TViewZoom& zoom = window->Editor->zoom();
  const QPoint at = window->Editor->viewport()->mapToGlobal(window->Editor->viewport()->rect().center());
  runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
  // X reports wheel steps as clicks of button 4 (up) and 5 (down); Ctrl is held just around the
  // click.
  const auto wheel = [&](const char* button) { runTool("xdotool", {"keydown", "ctrl", "click", button, "keyup", "ctrl"}); };
  wheel("4");  // up
  EXPECT_TRUE(waitUntil([&] { return zoom.percent() == 110; }));
  EXPECT_EQ(window->ZoomPanel->text(), "Zoom 110%");
  // Two steps down from 110 pass 100 and end at 90, so zooming out below actual size is covered
  // too.
  wheel("5");
  wheel("5");
  EXPECT_TRUE(waitUntil([&] { return zoom.percent() == 90; }));
  EXPECT_FALSE(window->Editor->Modified());
  EXPECT_EQ(window->Editor->document()->availableUndoSteps(), undoSteps);
  EXPECT_EQ(window->FontSize->text(), fontSize);
  EXPECT_EQ(window->Editor->document()->defaultFont(), defaultFont);
  ASSERT_TRUE(pressKeysFor("ctrl+0", window->ViewActualSize));
  EXPECT_EQ(zoom.percent(), 100);
  EXPECT_FALSE(window->ZoomPanel->isVisible());
  ASSERT_TRUE(window->FileSave());
  EXPECT_EQ(read(file), saved);
}

}  // namespace
