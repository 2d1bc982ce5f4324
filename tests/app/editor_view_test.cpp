// What the editor shows around the text: its side margins in every document it
// gets, the selection only while it has the focus, and no menu of its own.
#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// Where the first paragraph's box lies in the editor: left and right gaps, top.
struct TextBox {
  // `left` and `right` are distances to the edges of the viewport, so equal margins give equal
  // numbers; `top` is a plain document coordinate.
  qreal left, right, top;
};

// The right gap is the viewport's width less the block's right edge: 600 wide with the edge at 590
// gives 10. The block's box is in document coordinates, so the gaps are true only while the editor
// is not scrolled sideways.
TextBox firstParagraphBox(TRichEdit& editor) {
  QTextDocument* d = editor.document();
  const QRectF r = d->documentLayout()->blockBoundingRect(d->begin());
  return {r.left(), editor.viewport()->width() - r.right(), r.top()};
}

}  // namespace

// The ways run one after another in the same window, so each one also has to replace the document
// that the one before it left.
TEST_F(WindowTest, TextKeepsTheSideMarginsInEveryDocumentTheEditorGets) {
  const QString rtf = write("doc.rtf", "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 Hello world\\par}");
  const QString text = write("notes.txt", "a line with blanks\nanother one\n");
  const QString list = write("words.txt", "abate\naberrant\nabeyance\n");
  struct Way {
    const char* name;
    std::function<void()> give;
  };
  // "start-up" does nothing and must stay first: it measures the document the window was built
  // with, which the later ways replace.
  const std::vector<Way> ways = {
      {"start-up", [] {}},
      {"new", [&] { window->FileNew(); }},
      {"opened RTF", [&] { window->OpenDocument(rtf); }},
      {"opened plain text", [&] { window->OpenDocument(text); }},
      {"converted word list", [&] { openWordList(list); }},
      {"handed-in document",
       [&] {
         auto* d = new QTextDocument;
         d->setPlainText("built elsewhere");
         window->Editor->replaceDocument(d);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // A way may leave its document marked as modified; clearing the flag keeps that from reaching
    // the next way.
    window->Editor->SetModified(false);
    way.give();
    // Layout and resizing may still be waiting in the event queue, so it is emptied before the box
    // is measured.
    QApplication::processEvents();
    const TextBox box = firstParagraphBox(*window->Editor);
    EXPECT_EQ(box.left, TRichEdit::kSideMargin);
    EXPECT_EQ(box.right, TRichEdit::kSideMargin);
    // QTextDocument's own document margin applies to all four sides, so margins made with it would
    // fail here: the text is to start at the very top.
    EXPECT_EQ(box.top, 0);
  }
}

TEST_F(WindowTest, MarginsOfAHandedInDocumentLeaveItUnmodifiedWithNothingToUndo) {
  auto* d = new QTextDocument;
  d->setPlainText("built elsewhere");
  // The history and the flag are cleared last before the hand-over, so an undo step or a modified
  // flag found afterwards can only come from replaceDocument.
  d->clearUndoRedoStacks();
  d->setModified(false);
  window->Editor->replaceDocument(d);
  EXPECT_FALSE(window->Editor->Modified());
  EXPECT_FALSE(window->Editor->document()->isUndoAvailable());
}

namespace {

// How many pixels of the editor show one of the desktop's highlight colours.
int highlightedPixels(TRichEdit& editor) {
  // The colours come from the application's palette, not the editor's, and both groups count,
  // since a widget without the focus may still paint its selection in the inactive colour.
  const QPalette desktop = QApplication::palette();
  const QColor active = desktop.color(QPalette::Active, QPalette::Highlight);
  const QColor inactive = desktop.color(QPalette::Inactive, QPalette::Highlight);
  const QImage shot = editor.viewport()->grab().toImage();
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (const QColor c = shot.pixelColor(x, y); c == active || c == inactive) ++n;
  // Only exact matches are counted, not blended edges of letters, so the number is good for
  // comparing with zero and not as an area.
  return n;
}

}  // namespace

TEST_F(WindowTest, TheSelectionShowsOnlyWhileTheEditorHasTheFocus) {
  openWordList(write("words.txt", "abate\naberrant\nabeyance\n"));
  window->activateWindow();
  // A widget has the focus only in an active window, so activation is waited for before the focus
  // is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  TRichEdit* editor = window->Editor;
  editor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
  // The word is looked up because its place in the converted list is not fixed here; the 5 is the
  // length of "abate".
  const QTextCursor word = editor->document()->find("abate");
  editor->SetSelection(word.selectionStart(), 5);
  ASSERT_EQ(editor->SelectedText(), "abate");
  // This also shows that the pixel count can see a selection at all, without which the zero below
  // would prove nothing.
  EXPECT_GT(highlightedPixels(*editor), 0);
  // Typing a size into the size box: the selection stays, unseen.
  window->FontSize->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->hasFocus(); }));
  EXPECT_EQ(highlightedPixels(*editor), 0);
  EXPECT_EQ(editor->SelectedText(), "abate");
  editor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
  // Nothing is selected anew in between, so the highlight that returns belongs to the selection
  // that was kept.
  EXPECT_GT(highlightedPixels(*editor), 0);
}

// The requests go straight to each widget. Qt passes a context menu event that a widget does not
// accept on to its parent, so the window is tried too; a QMainWindow would by default offer a menu
// of its tool bars and dock widgets.
TEST_F(WindowTest, NeitherTheEditorNorTheWindowOpensAMenuOfItsOwn) {
  window->Editor->setPlainText("some words");
  QWidget* viewport = window->Editor->viewport();
  const QPoint at(20, 10);
  struct Request {
    const char* where;
    QWidget* receiver;
    QContextMenuEvent::Reason reason;
  };
  // As Qt asks for a menu after a right-button press, and after the menu key.
  for (const Request& r : {Request{"editor, mouse", viewport, QContextMenuEvent::Mouse},
                           Request{"editor, key", window->Editor, QContextMenuEvent::Keyboard},
                           Request{"status bar", window->StatusBar, QContextMenuEvent::Mouse},
                           Request{"menu bar", window->menuBar(), QContextMenuEvent::Mouse},
                           Request{"tool bar", window->StandardToolBar, QContextMenuEvent::Mouse}}) {
    SCOPED_TRACE(r.where);
    QContextMenuEvent request(r.reason, at, r.receiver->mapToGlobal(at));
    QApplication::sendEvent(r.receiver, &request);
    // A menu may also open from a queued event, after sendEvent has returned.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // An open popup would still be the active one in the next round and fail the other rows as
    // well.
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
}
