// The view zoom: it changes how the page is shown and never the document, it
// keeps to 50-300 %, the status bar shows it, the settings keep it; clicks find
// the word under the pointer at any zoom; Fit Rows keeps every sheet row whole.
#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>

#include "app/editor/layout_agreement.h"
#include "app/editor/view_zoom.h"
#include "app/panels/find_bar.h"
#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class ZoomTest : public MarkingTest {
 protected:
  void TearDown() override {
    // The settings outlive the window: the next test starts at the defaults.
    zoom().actualSize();
    zoom().setFitRows(true);
    MarkingTest::TearDown();
  }
  TViewZoom& zoom() const { return window->Editor->zoom(); }
  void resizeEditorTo(int width) {
    window->resize(window->width() - window->Editor->viewport()->width() + width, 600);
    QApplication::processEvents();
  }
  // A sheet of `rows` rows of four long words.
  QByteArray sheetWords(int rows) const {
    QByteArray words;
    for (int i = 0; i < rows * 4; ++i) words += "wordmmmmmm" + QByteArray::number(i) + "\n";
    return words;
  }
  int wrappedParagraphs() const {
    window->Editor->lineCount();  // brings every paragraph's count up to date
    int wrapped = 0;
    for (QTextBlock b = window->Editor->document()->begin(); b.isValid(); b = b.next()) wrapped += b.lineCount() > 1;
    return wrapped;
  }
};

TEST_F(ZoomTest, ZoomChangesTheViewNeverTheDocument) {
  const QString file = write("doc.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Hello zoomed world\\par}");
  window->OpenDocument(file);
  ASSERT_TRUE(window->FileSave());
  const QByteArray saved = read(file);
  const QString fontSize = window->FontSize->text(), fontName = window->FontName->currentText();
  const int undoSteps = window->Editor->document()->availableUndoSteps();
  struct Step {
    const char* what;
    QAction* command;
    int times, percent;
    QString status;
  };
  const Step steps[] = {
      {"zoom in", window->ViewZoomIn, 1, 110, "Zoom 110%"},
      {"zoom in to the top", window->ViewZoomIn, 20, 300, "Zoom 300%"},
      {"zoom out", window->ViewZoomOut, 1, 250, "Zoom 250%"},
      {"zoom out to the bottom", window->ViewZoomOut, 20, 50, "Zoom 50%"},
      {"actual size", window->ViewActualSize, 1, 100, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < s.times; ++i) s.command->trigger();
    QApplication::processEvents();
    EXPECT_EQ(zoom().percent(), s.percent);
    EXPECT_EQ(zoom().shownPercent(), s.percent);
    EXPECT_EQ(window->ZoomPanel->isVisible(), !s.status.isEmpty());
    if (!s.status.isEmpty()) {
      EXPECT_EQ(window->ZoomPanel->text(), s.status);
    }
    EXPECT_EQ(QSettings().value("View/Zoom").toInt(), s.percent);
    EXPECT_FALSE(window->Editor->Modified());
    EXPECT_EQ(window->Editor->document()->availableUndoSteps(), undoSteps);
    EXPECT_EQ(window->FontSize->text(), fontSize);
    EXPECT_EQ(window->FontName->currentText(), fontName);
  }
  window->ViewZoomIn->trigger();
  ASSERT_TRUE(window->FileSave());
  EXPECT_EQ(read(file), saved);
}

TEST_F(ZoomTest, TheSettingsKeepTheZoomForTheNextWindow) {
  zoom().setPercent(175);
  window->ViewFitRows->setChecked(false);
  window->close();
  makeWindow();
  EXPECT_EQ(zoom().percent(), 175);
  EXPECT_FALSE(zoom().fitRows());
  EXPECT_FALSE(window->ViewFitRows->isChecked());
  EXPECT_EQ(window->ZoomPanel->text(), "Zoom 175%");
}

// The page is laid out at the width it is shown at, and the line counts are the layout's.
TEST_F(ZoomTest, TheTextWrapsAtTheWidthItIsShownAt) {
  resizeEditorTo(400);
  for (int percent : {50, 100, 200, 300}) {
    SCOPED_TRACE(percent);
    zoom().setPercent(percent);
    QApplication::processEvents();
    const int width = window->Editor->viewport()->width();
    EXPECT_EQ(window->Editor->document()->pageSize().width(), percent == 100 ? width : width * 100 / percent);
  }
}

TEST_F(ZoomTest, ADoubleClickMarksTheWordUnderThePointerAtAnyZoom) {
  window->ViewFitRows->setChecked(false);
  sheet("abate\naberrant\nabeyance\nabhor\nabide\nabject\n");
  for (int percent : {200, 50, 300, 67}) {
    SCOPED_TRACE(percent);
    zoom().setPercent(percent);
    QApplication::processEvents();
    for (const char* word : {"aberrant", "abide"}) {
      SCOPED_TRACE(word);
      const int at = find(word, QString(word) == "abide" ? 1 : 0) + 2;
      tick += 5000;
      const ColorRef before = colorAt(at);
      QString selected;
      doubleClick(charPoint(at), 200, [&] { selected = editor()->SelectedText(); });
      EXPECT_NE(colorAt(at), before) << "the word was not marked";
      EXPECT_EQ(selected, word);
    }
  }
}

TEST_F(ZoomTest, ClicksAndDragsSelectWhereThePointerIsAtAnyZoom) {
  for (int percent : {50, 200, 300}) {
    SCOPED_TRACE(percent);
    zoom().setPercent(percent);
    runs({{"abcdefghijklmnop", QTextCharFormat()}});
    QApplication::processEvents();
    tick += 1000;
    QTest::mousePress(viewport(), Qt::LeftButton, {}, caretPoint(3));
    QTest::mouseMove(viewport(), caretPoint(7));
    QTest::mouseMove(viewport(), caretPoint(11));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, caretPoint(11));
    EXPECT_EQ(editor()->textCursor().anchor(), 3);
    EXPECT_EQ(editor()->textCursor().position(), 11);
  }
}

TEST_F(ZoomTest, PageDownMovesByWhatTheViewShows) {
  window->ViewFitRows->setChecked(false);
  sheet(sheetWords(200));
  zoom().setPercent(200);
  QApplication::processEvents();
  editor()->setFocus();
  editor()->SetSelection(0, 0);
  QScrollBar* bar = editor()->verticalScrollBar();
  const int shown = editor()->viewport()->height() / 2;
  QTest::keyClick(editor(), Qt::Key_PageDown);
  EXPECT_NEAR(bar->value(), shown, 2);
  const QRect caret = editor()->cursorRect();
  EXPECT_TRUE(editor()->viewport()->rect().contains(caret.center()));
  QTest::keyClick(editor(), Qt::Key_PageUp);
  EXPECT_EQ(bar->value(), 0);
  // The end of a long sheet is in reach of the scroll bar.
  QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_TRUE(editor()->viewport()->rect().contains(editor()->cursorRect().center()));
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ZoomTest, FitRowsKeepsEverySheetRowWholeAndPlainTextWraps) {
  sheet(sheetWords(30));
  resizeEditorTo(450);
  ASSERT_GT(window->Editor->document()->begin().text().size(), 60);
  struct Case {
    const char* what;
    int percent;
  };
  for (const Case& c : {Case{"at actual size", 100}, Case{"zoomed in", 200}}) {
    SCOPED_TRACE(c.what);
    zoom().setPercent(c.percent);
    QApplication::processEvents();
    EXPECT_EQ(wrappedParagraphs(), 0);
    // The caret panel counts the rows as shown: row 11 is line 11.
    editor()->SetSelection(editor()->document()->findBlockByNumber(10).position(), 0);
    QApplication::processEvents();
    EXPECT_TRUE(panel(0).startsWith("Line:  11")) << panel(0).toStdString();
    EXPECT_LT(zoom().shownPercent(), 100);
    EXPECT_GE(zoom().shownPercent(), TViewZoom::kMinPercent);
    EXPECT_EQ(window->ZoomPanel->text(), QString("Zoom %1%").arg(zoom().shownPercent()));
  }
  // Without Fit Rows the same sheet wraps.
  window->ViewFitRows->setChecked(false);
  QApplication::processEvents();
  EXPECT_EQ(zoom().shownPercent(), 200);
  EXPECT_GT(wrappedParagraphs(), 0);
  // A plain paragraph wraps as before, and the zoom stays the one asked for.
  window->ViewFitRows->setChecked(true);
  window->Editor->setPlainText(QString("a long paragraph of plain words ").repeated(20));
  QApplication::processEvents();
  EXPECT_EQ(zoom().shownPercent(), 200);
  EXPECT_GT(wrappedParagraphs(), 0);
}

// The first paint waits only for the rows it shows; a wider row further down
// among the first is measured after it, and shown whole too.
TEST_F(ZoomTest, FitRowsKeepsAWiderRowBelowTheShownOnesWhole) {
  QByteArray rows;
  for (int i = 1; i <= 300; ++i) {
    rows += "   " + QByteArray::number(i).rightJustified(3, '0') + "   wordmmmmmm   wordmmmmmm";
    if (i == 250) rows += "   wordmmmmmm   wordmmmmmm";
    rows += "\n";
  }
  resizeEditorTo(450);
  window->OpenDocument(write("rows.txt", rows));
  // The paint, then the first rows a slice at a time.
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  const QTextBlock wide = editor()->document()->findBlockByNumber(249);
  ASSERT_FALSE(editor()->viewport()->rect().intersects(editor()->cursorRect(QTextCursor(wide))));
  EXPECT_EQ(wrappedParagraphs(), 0);
  EXPECT_LT(zoom().shownPercent(), 100);
}

// The lines the editor counts at a zoom are the ones Qt lays out at the width shown.
TEST_F(ZoomTest, LineCountsAreQtsAtEveryZoom) {
  window->ViewFitRows->setChecked(false);
  sheet(sheetWords(40));
  resizeEditorTo(500);
  for (int percent : {50, 67, 125, 200, 300}) {
    SCOPED_TRACE(percent);
    zoom().setPercent(percent);
    QApplication::processEvents();
    const LineAgreement agreement = compareLineCounts(*editor());
    EXPECT_TRUE(agreement.differences.empty()) << "paragraph " << agreement.differences.front().paragraph;
    EXPECT_EQ(editor()->lineCount(), agreement.qtsLines);
  }
}

// A match the find bar selects far down is scrolled to where the zoomed view shows it.
TEST_F(ZoomTest, AFoundWordIsScrolledIntoTheZoomedView) {
  window->ViewFitRows->setChecked(false);
  QByteArray words = sheetWords(150);
  words += "zebra\n";
  sheet(words);
  zoom().setPercent(300);
  QApplication::processEvents();
  editor()->SetSelection(0, 0);
  window->EditFindCmd->trigger();
  QTest::keyClicks(window->FindBar->TextBox, "zebra");
  QApplication::processEvents();
  ASSERT_EQ(editor()->SelectedText(), "zebra");
  EXPECT_TRUE(editor()->viewport()->rect().contains(editor()->cursorRect().center()));
}

// In a window too narrow even at half size, rows wrap rather than shrink past it.
TEST_F(ZoomTest, FitRowsNeverGoesBelowHalfSize) {
  sheet(sheetWords(5));
  resizeEditorTo(120);
  EXPECT_EQ(zoom().shownPercent(), TViewZoom::kMinPercent);
}

}  // namespace
