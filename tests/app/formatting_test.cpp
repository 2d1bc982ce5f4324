// The tool bar follows the selection (with the trimming of its ends and the
// caret position), and each formatting command reaches exactly its target.
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>
#include <QSpontaneKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// The red byte is the lowest and the blue byte the highest, so 0x0000FF is pure red here, although
// the same digits read as web RGB would be blue.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kOddBlue = 0x996633;  // 0x336699 as RGB: outside the sixteen

// The tests fill this by position, as in {"DejaVu Sans", 9, false, true} for 9-point italic, so a
// reordered or inserted field silently changes the meaning of their tables. An empty {} means
// 12-point black with no styles and no face.
struct Look {
  const char* face = nullptr;  // none: the format names no face
  double points = 12;
  bool bold = false, italic = false, underline = false, strike = false;
  std::optional<ColorRef> color = clBlack;  // none: automatic
};

// Size, weight, italic, underline and strike are written even when they are off, so merging the
// result into existing text also clears those styles. Face and colour are left out when absent,
// and a merge then keeps what the text had.
QTextCharFormat formatOf(const Look& l) {
  QTextCharFormat f;
  if (l.face) f.setFontFamilies(QStringList{l.face});
  f.setFontPointSize(l.points);
  f.setFontWeight(l.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(l.italic);
  f.setFontUnderline(l.underline);
  f.setFontStrikeOut(l.strike);
  if (l.color) f.setForeground(QColor(redOf(*l.color), greenOf(*l.color), blueOf(*l.color)));
  return f;
}

// Reads automatic colour, which is a missing or empty foreground brush, as clWindowText. Expected
// values can then name it like any other colour, and it stays distinct from an explicit black.
ColorRef colorOf(const QTextCharFormat& f) {
  if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush) return clWindowText;
  const QColor q = f.foreground().color();
  return rgbColor(std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue()));
}

// A format without a face gives an empty string, because the unset property converts to an empty
// list. Where several families are listed, the first counts.
QString faceOf(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

class FormattingTest : public WindowTest {
 protected:
  TRichEdit* editor() const { return window->Editor; }

  // Paragraphs of runs; each paragraph gets its alignment.
  struct Para {
    Qt::Alignment alignment;
    std::vector<std::pair<QString, Look>> runs;
  };
  // Builds the text through a separate cursor and ends with the caret at 0 and the modified flag
  // down, so whatever a test sees afterwards comes from its own actions.
  void document(const std::vector<Para>& paras) {
    editor()->Clear();
    QTextCursor c(editor()->document());
    for (size_t i = 0; i < paras.size(); ++i) {
      // The cleared document already has one empty paragraph, so the first entry uses that one.
      // Inserting a block for it too would shift every position by one.
      if (i > 0) c.insertBlock();
      QTextBlockFormat b;
      b.setAlignment(paras[i].alignment);
      // A new block inherits the format of the one before it, so the alignment is written for each
      // paragraph, left-aligned ones included.
      c.setBlockFormat(b);
      for (const auto& [text, look] : paras[i].runs) c.insertText(text, formatOf(look));
    }
    editor()->SetSelection(0, 0);
    editor()->SetModified(false);
  }
  // The format of the character at `position`.
  QTextCharFormat at(int position) const {
    QTextCursor c(editor()->document());
    // A cursor reports the character before it, so reading the character at 0 needs the cursor at
    // 1. If the position holds a paragraph break, the cursor lands at the start of the next
    // paragraph and reports that paragraph's first character.
    c.setPosition(position + 1);
    return c.charFormat();
  }
  // Takes both ends rather than a start and a length, so an anchor greater than the position makes
  // a selection from right to left with the caret at its start.
  void select(int anchor, int position) {
    QTextCursor c(editor()->document());
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    editor()->setTextCursor(c);
  }
  // Clicks the tool bar's real button for the action instead of triggering the action, so the
  // checked state toggles as it does for a user. The assertion leaves just this helper; the
  // calling test goes on after a failure.
  void click(QAction* a) {
    QWidget* w = window->StandardToolBar->widgetForAction(a);
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  QToolButton* arrow(bool up) const {
    return window->UpDown1->findChild<QToolButton*>(up ? "UpDown1Up" : "UpDown1Down");
  }
  QString html() const { return editor()->document()->toHtml(); }
};

// ---- selection tracking ----

TEST_F(FormattingTest, TheToolBarFollowsTheSelectionWithoutChangingIt) {
  // Character positions used by the table: "bold" 0 to 4, "ital" 5 to 9, "under" 10 to 15, "all"
  // 16 to 19, "centre" 20 to 26, "right" 27 to 32 and "justified" 33 to 42, with the end exclusive
  // and one position for each paragraph break.
  document({
      {Qt::AlignLeft,
       {{"bold", {"DejaVu Serif", 12, true, false, false, false, clSilver}},
        {" ", {}},
        {"ital", {"Nimbus Sans", 10.5, false, true, false, false, kOddBlue}},
        {" ", {}},
        {"under", {"Frobnitz Grotesk", 9.9, false, false, true, false, std::nullopt}},
        {" ", {}},
        {"all", {"DejaVu Sans", 24, true, true, true, true, clBlue}}}},
      {Qt::AlignHCenter, {{"centre", {nullptr, 14, false, false, false, false, kRed}}}},
      {Qt::AlignRight, {{"right", {"DejaVu Sans", 20}}}},
      {Qt::AlignJustify, {{"justified", {"DejaVu Sans", 8}}}},
  });
  const QString before = html();
  // The centred run names no face, so the box is expected to fall back to the document's default
  // font.
  const QString defaultFace = editor()->document()->defaultFont().family();
  struct R {
    const char* what;
    int anchor, position;
    bool bold, italic, underline;
    const char* size;
    QString face;
    int colorEntry;  // -1: no entry
    int align;       // 0 left, 1 right, 2 centre: the button that is down
  };
  // The order of the rows matters. Justified text has no button of its own, so the alignment shown
  // is the one left by the row before: right after "right", centre after "centre". Sizes are cut,
  // not rounded: 10.5 shows as 10 and 9.9 as 9.
  const R rows[] = {
      {"bold silver word", 0, 4, true, false, false, "12", "DejaVu Serif", 8, 0},
      {"italic 10.5 pt word in an odd colour", 5, 9, false, true, false, "10", "Nimbus Sans", -1, 0},
      {"caret inside the italic word", 7, 7, false, true, false, "10", "Nimbus Sans", -1, 0},
      {"underlined automatic-colour word, made right to left", 15, 10, false, false, true, "9",
       "Frobnitz Grotesk", -1, 0},
      {"all styles, blue", 16, 19, true, true, true, "24", "DejaVu Sans", 12, 0},
      {"centred red word without a face", 20, 26, false, false, false, "14", defaultFace, 9, 2},
      {"right-aligned word", 27, 32, false, false, false, "20", "DejaVu Sans", 0, 1},
      {"justified word: the buttons stay", 33, 42, false, false, false, "8", "DejaVu Sans", 0, 1},
      {"back to the centred paragraph", 21, 21, false, false, false, "14", defaultFace, 9, 2},
      {"justified caret after a centred paragraph", 35, 35, false, false, false, "8", "DejaVu Sans", 0, 2},
  };
  for (const R& r : rows) {
    SCOPED_TRACE(r.what);
    select(r.anchor, r.position);
    // The flag must be down again once the selection has settled, or the controls' handlers would
    // go on ignoring the user.
    EXPECT_FALSE(window->SyncingToolbar());
    EXPECT_EQ(window->BoldButton->isChecked(), r.bold);
    EXPECT_EQ(window->ItalicButton->isChecked(), r.italic);
    EXPECT_EQ(window->UnderlineButton->isChecked(), r.underline);
    EXPECT_EQ(window->FontSize->text(), r.size);
    EXPECT_EQ(window->FontName->currentText(), r.face);
    EXPECT_EQ(window->ColorBox->currentIndex(), r.colorEntry);
    EXPECT_EQ(window->LeftAlign->isChecked(), r.align == 0);
    EXPECT_EQ(window->RightAlign->isChecked(), r.align == 1);
    EXPECT_EQ(window->CenterAlign->isChecked(), r.align == 2);
  }
  // Writing the controls applied nothing: their own handlers stood still.
  EXPECT_EQ(html(), before);
  EXPECT_FALSE(editor()->Modified());
}

// Listens to the controls' own change signals, which fire in the middle of a write, as the flag
// cannot be seen up from outside once the selection call has returned.
TEST_F(FormattingTest, TheControlsAreWrittenUnderTheSyncingFlag) {
  document({{Qt::AlignLeft, {{"small", {"DejaVu Sans", 9}}, {" big", {"DejaVu Serif", 30, true}}}}});
  std::vector<bool> flagWhileWriting;
  QObject::connect(window->FontSize, &QLineEdit::textChanged,
                   [&] { flagWhileWriting.push_back(window->SyncingToolbar()); });
  QObject::connect(window->FontName, &QComboBox::editTextChanged,
                   [&] { flagWhileWriting.push_back(window->SyncingToolbar()); });
  // Moves from the 9-point Sans word into the 30-point Serif one, so both texts really change. A
  // control that already showed the right text would send no signal and the count of two would
  // fail.
  select(7, 9);
  // Stops the test here on a wrong count, since the next line indexes both entries.
  ASSERT_EQ(flagWhileWriting.size(), 2u);
  EXPECT_TRUE(flagWhileWriting[0] && flagWhileWriting[1]);
  EXPECT_FALSE(window->SyncingToolbar());
}

// Sends real key presses instead of setting a cursor. With a 0, b 1, c 2, d 3, the break 4 and e
// 5, three steps right end at 3 and report "c"; Home in the second paragraph reaches 5 and reports
// "e", and Left from there goes to 4 and reports "d".
TEST_F(FormattingTest, TheToolBarFollowsTheCaretMovedByKeys) {
  document({{Qt::AlignLeft, {{"ab", {"DejaVu Sans", 9}}, {"cd", {"DejaVu Serif", 16, true}}}},
            {Qt::AlignHCenter, {{"ef", {"DejaVu Sans", 11, false, true}}}}});
  editor()->setFocus();
  struct Row {
    Qt::Key key;
    const char* size;
    bool bold, italic, centred;
  };
  // The caret reports the character before it, or at a paragraph's start the one after it.
  const Row rows[] = {
      {Qt::Key_Right, "9", false, false, false}, {Qt::Key_Right, "9", false, false, false},
      {Qt::Key_Right, "16", true, false, false}, {Qt::Key_Down, "11", false, true, true},
      {Qt::Key_Home, "11", false, true, true},   {Qt::Key_Left, "16", true, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(editor()->SelectionStart());
    QTest::keyClick(editor(), r.key);
    EXPECT_EQ(editor()->SelectionLength(), 0);
    EXPECT_EQ(window->FontSize->text(), r.size);
    EXPECT_EQ(window->BoldButton->isChecked(), r.bold);
    EXPECT_EQ(window->ItalicButton->isChecked(), r.italic);
    EXPECT_EQ(window->CenterAlign->isChecked(), r.centred);
  }
}

// Covers commands that replace the text while the caret stays at 0. The tool bar has to be
// refreshed by the command itself, as no change of caret position announces the new text.
TEST_F(FormattingTest, TheToolBarFollowsTheCaretThatOpeningConvertingAndNewLeave) {
  const QString words = write("words.txt", "abate\naberrant\nabscond\n");
  const QString arial = write("arial.rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24\\i Arial twelve\\par}");
  // The commands are stored as functions that capture the window and the two file paths, so each
  // runs when its row is reached, on the document the row before left behind.
  struct Row {
    const char* what;
    std::function<void()> command;
    const char* size;
    bool bold, italic;
    QString face;  // empty: the face of the default attributes
  };
  // Each leaves the caret at the start, where it already was.
  const Row rows[] = {
      {"a word list converted", [&] { openWordList(words); }, "12", true, false, {}},
      {"New after the sheet types in its 12-point bold", [&] { window->FileNew(); }, "12", true, false, {}},
      {"a document opened", [&] { window->OpenDocument(arial); }, "12", false, true, "Arial"},
      {"opened through the dialog",
       [&] {
         // The answers are lined up before FileOpen is called, because the dialogs they answer
         // appear as a result of that call.
         DialogAnswers answers;
         answers.chooseFile(words);
         answers.press("OK");
         window->FileOpen();
       },
       "12", true, false, {}},
      {"dropped",
       [&] {
         // The events keep a pointer to this data and do not own it, so it has to live until both
         // have been delivered. The drag enter goes first, as it does in a real drop.
         QMimeData data;
         data.setUrls({QUrl::fromLocalFile(arial)});
         QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(window->Editor->viewport(), &enter);
         QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(window->Editor->viewport(), &drop);
       },
       "12", false, true, "Arial"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The row before typed an X and so left the document modified; each command is to start from
    // an unmodified one.
    window->Editor->SetModified(false);
    // The premise of the test: the caret is at 0 before the command as well as after it.
    ASSERT_EQ(editor()->SelectionStart(), 0);
    r.command();
    EXPECT_EQ(editor()->SelectionStart(), 0);
    EXPECT_EQ(window->FontSize->text(), r.size);
    EXPECT_EQ(window->BoldButton->isChecked(), r.bold);
    EXPECT_EQ(window->ItalicButton->isChecked(), r.italic);
    // For an empty face the expected value is read after the command has run, from the default
    // attributes as they are then.
    const QString face = r.face.isEmpty() ? faceOf(editor()->defaultFormat()) : r.face;
    EXPECT_EQ(window->FontName->currentText(), face);
    // What the caret shows is what it types.
    editor()->setFocus();
    // The X goes in at 0 and becomes character 0, so the checks below read the typing format and
    // not that of the text that was loaded.
    QTest::keyClicks(editor(), "X");
    EXPECT_EQ(at(0).fontPointSize(), QString(r.size).toDouble());
    EXPECT_EQ(at(0).fontWeight() == QFont::Bold, r.bold);
    EXPECT_EQ(at(0).fontItalic(), r.italic);
    EXPECT_EQ(faceOf(at(0)), face);
    // Brings the caret back from 1 to 0, which the next row asserts.
    QTest::keyClick(editor(), Qt::Key_Home);
  }
}

// The length becomes that of the text trimmed at both ends, but the start stays where it was. For
// "  abcd" selected from 0 to 6 the trimmed text has 4 characters, so the selection runs from 0 to
// 4 and covers "  ab".
TEST_F(FormattingTest, TrimmingDropsBlanksAtTheEndsAndKeepsTheStart) {
  struct Row {
    const char* what;
    QString text;
    int anchor, position;
    int start, length;
  };
  // The sheet row shows that trimming happens once. Its 17 selected characters lose 3 blanks in
  // front and 3 behind, leaving 11. Trimming the resulting selection "   001   ab" again would
  // give 8, so a repeated pass on the selection's own change would be noticed.
  const Row rows[] = {
      {"word and two spaces", "abcd  efgh", 0, 6, 0, 4},
      {"the same, made right to left", "abcd  efgh", 6, 0, 0, 4},
      {"two spaces and a word keep the spaces", "  abcd efgh", 0, 6, 0, 4},
      {"leading blanks of a sheet row, trimmed once", "   001   abate   x", 0, 17, 0, 11},
      {"trailing paragraph break dropped, inner one kept", "abcd\nefgh\nx", 0, 10, 0, 9},
      {"trailing line break dropped", QString("abcd") + QChar(0x2028) + "efgh", 0, 5, 0, 4},
      {"tabs count as blanks", "\tword\tx", 0, 6, 0, 4},
      {"a no-break space is not a blank", QString("abcd") + QChar(0x00A0) + "x", 0, 5, 0, 5},
      {"blanks and breaks only collapse to the start", "x   \n  \ny", 1, 8, 1, 0},
      {"the same, made right to left", "x   \n  \ny", 8, 1, 1, 0},
      {"nothing to trim", "abcd efgh", 5, 9, 5, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    editor()->setPlainText(r.text);
    // The raw text keeps no-break spaces and separator characters as they are, which the plain
    // text would convert. Comparing it shows that trimming moved the selection and did not touch
    // the characters.
    const QString raw = editor()->document()->toRawText();
    select(r.anchor, r.position);
    EXPECT_EQ(editor()->SelectionStart(), r.start);
    EXPECT_EQ(editor()->SelectionLength(), r.length);
    EXPECT_EQ(editor()->document()->toRawText(), raw);
  }
}

// The line number counts lines as laid out on screen, so the expectations are taken from the text
// layout and hold whatever the window width and font make of the wrapping.
TEST_F(FormattingTest, TheCaretPositionCountsWrappedLinesAsLines) {
  QString longParagraph;
  for (int i = 0; i < 120; ++i) longParagraph += "wrapping ";
  editor()->setPlainText(longParagraph + "\nnext paragraph");
  const QTextBlock first = editor()->document()->firstBlock();
  // Asking for the rectangle of the second paragraph forces the layout up to that point. Without
  // it the first paragraph might not have been laid out yet, and its line count would mean
  // nothing.
  editor()->document()->documentLayout()->blockBoundingRect(first.next());
  const QTextLayout* layout = first.layout();
  ASSERT_GT(layout->lineCount(), 2);
  // The line's start is an offset within its paragraph. It serves as a document position because
  // this paragraph starts at 0.
  const int secondLine = layout->lineAt(1).textStart();
  struct Row {
    int position;
    QString panel;
  };
  // Line and column count from 1: an offset of 4 into the second line is column 5. The paragraph
  // after one of n lines is on line n + 1.
  const Row rows[] = {
      {2, "Line:   1   Col:   3"},
      {secondLine + 4, "Line:   2   Col:   5"},
      {first.next().position() + 1,
       QString::asprintf("Line: %3d   Col:   2", layout->lineCount() + 1)},
  };
  for (const Row& r : rows) {
    editor()->SetSelection(r.position, 0);
    EXPECT_EQ(panel(0), r.panel);
  }
  // A selection reports its start, whichever end the caret is at.
  select(first.next().position() + 3, secondLine + 1);
  EXPECT_EQ(panel(0), "Line:   2   Col:   2");
}

// Changes the text and the width above the caret in several ways, then compares the panel each
// time with a fresh count of the lines above. A line number remembered from before the change
// would fail.
TEST_F(FormattingTest, TheCaretLineFollowsEditsAndWidthChangesAbove) {
  QString longParagraph;
  for (int i = 0; i < 60; ++i) longParagraph += "wrapping ";
  editor()->setPlainText("top\n" + longParagraph + "\nlast");
  QTextDocument* d = editor()->document();
  // Looks the paragraph up by number on each call, as the edits below shift the numbers, and
  // forces its layout before counting its lines.
  auto linesOf = [d](int block) {
    const QTextBlock b = d->findBlockByNumber(block);
    d->documentLayout()->blockBoundingRect(b);
    return b.layout()->lineCount();
  };
  // The caret in "last", after whatever happened above it.
  auto expectLastLine = [&](const char* what) {
    SCOPED_TRACE(what);
    const QTextBlock last = d->lastBlock();
    int above = 0;
    // The caret's line is the sum of the wrapped lines of the paragraphs above, plus one. "last"
    // is too short to wrap, so its own contribution is that one line.
    for (int n = 0; n < last.blockNumber(); ++n) above += linesOf(n);
    editor()->SetSelection(last.position() + 2, 0);
    EXPECT_EQ(panel(0), QString::asprintf("Line: %3d   Col:   3", above + 1));
  };
  ASSERT_GT(linesOf(1), 1);
  expectLastLine("as laid out");
  // Edits go through a cursor of their own, so the changes above do not come from typing at the
  // editor's caret.
  QTextCursor c(d);
  // The new paragraph pushes the long one from number 1 to number 2, which is why the steps below
  // look for it there.
  c.insertText("new\n");
  expectLastLine("a paragraph inserted at the top");
  c.setPosition(d->findBlockByNumber(2).position());
  // Half of the long paragraph's 540 characters is 270, so enough is left to wrap again when the
  // window gets narrower.
  c.setPosition(d->findBlockByNumber(2).position() + longParagraph.size() / 2, QTextCursor::KeepAnchor);
  c.removeSelectedText();
  expectLastLine("half the long paragraph removed");
  const int before = linesOf(2);
  window->resize(window->width() / 2, window->height());
  window->setWindowState(Qt::WindowNoState);
  // The size is set after the window state has been made normal, because a maximised window may
  // not take it.
  window->resize(360, 400);
  // The resize and the new layout it causes reach the editor through events, so they are processed
  // before the lines are counted.
  QApplication::processEvents();
  ASSERT_GT(linesOf(2), before);
  expectLastLine("a narrower window");
  c.setPosition(0);
  // Selects from the top to the start of the long paragraph, so "new" and "top" disappear and just
  // the long paragraph is left above "last".
  c.setPosition(d->findBlockByNumber(2).position(), QTextCursor::KeepAnchor);
  c.removeSelectedText();
  expectLastLine("the paragraphs above removed");
}

// The usual keys do what the buttons do, on the selection, wherever Qt's own keys would go.
TEST_F(FormattingTest, TheUsualKeysSetStylesAlignAndRedo) {
  document({{Qt::AlignLeft, {{"abc", {}}, {" def", {}}}}});
  // Keyboard shortcuts are matched for the active window, so the test waits for activation before
  // it sends keys.
  QApplication::setActiveWindow(window.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  editor()->setFocus();
  select(0, 3);
  // The three style checks look at a different character each and also at the button, so key, text
  // and tool bar must agree. The rows run in order, and the final step from right to left
  // alignment is what the undo loop below starts from.
  const struct {
    Qt::Key key;
    std::function<bool()> done;
  } keys[] = {
      {Qt::Key_B, [&] { return at(0).fontWeight() == QFont::Bold && window->BoldButton->isChecked(); }},
      {Qt::Key_I, [&] { return at(1).fontItalic() && window->ItalicButton->isChecked(); }},
      {Qt::Key_U, [&] { return at(2).fontUnderline() && window->UnderlineButton->isChecked(); }},
      {Qt::Key_E, [&] { return editor()->document()->begin().blockFormat().alignment() & Qt::AlignHCenter; }},
      {Qt::Key_R, [&] { return editor()->document()->begin().blockFormat().alignment() & Qt::AlignRight; }},
      {Qt::Key_L, [&] { return editor()->document()->begin().blockFormat().alignment() & Qt::AlignLeft; }},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
    QTest::keyClick(editor(), k.key, Qt::ControlModifier);
    EXPECT_TRUE(k.done());
  }
  EXPECT_EQ(at(4).fontWeight(), QFont::Normal);  // the rest of the line as it was
  // Undo takes the last alignment back; both redo keys and the menu bring it again.
  auto alignment = [&] {
    // The horizontal mask includes the absolute flag, so that flag is removed separately. What is
    // left compares equal to a plain AlignLeft or AlignRight.
    return editor()->document()->begin().blockFormat().alignment() & ~Qt::Alignment(Qt::AlignAbsolute) &
           Qt::AlignHorizontal_Mask;
  };
  for (const std::function<void()>& redo :
       std::vector<std::function<void()>>{[&] { QTest::keyClick(editor(), Qt::Key_Y, Qt::ControlModifier); },
                                          [&] { QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
                                          [&] { window->EditRedoCmd->trigger(); }}) {
    // Each round undoes to right alignment and redoes to left, so it ends in the state where it
    // began and the three ways to redo can share one loop.
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(alignment(), Qt::AlignRight);
    EXPECT_TRUE(window->EditRedoCmd->isEnabled());
    redo();
    EXPECT_EQ(alignment(), Qt::AlignLeft);
  }
  QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(editor()->SelectedText(), "abc def");
}

// The same call has two targets: with a selection the attributes belong to the selected text,
// without one to the default format. Each half also checks that the other target kept its value.
TEST_F(FormattingTest, CurrentAttributesAreTheSelectionsWhenTextIsSelected) {
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Sans", 12}}}}});
  const double defaultPoints = editor()->defaultFormat().fontPointSize();
  editor()->SetSelection(1, 1);
  window->CurrentAttributes().SetSize(30);
  EXPECT_EQ(at(1).fontPointSize(), 30);
  EXPECT_EQ(at(0).fontPointSize(), 12);
  EXPECT_EQ(at(2).fontPointSize(), 12);
  // A write to a selection must not leak into the default, or text typed later would change its
  // size.
  EXPECT_EQ(editor()->defaultFormat().fontPointSize(), defaultPoints);
  editor()->SetSelection(1, 0);
  window->CurrentAttributes().SetSize(40);
  EXPECT_EQ(editor()->defaultFormat().fontPointSize(), 40);
  EXPECT_EQ(at(1).fontPointSize(), 30);
}

// ---- style and alignment buttons ----

TEST_F(FormattingTest, StyleButtonsWithNothingSelectedSwitchTheDefaultAndTypingFormatOnly) {
  // The button is held as a pointer to a member, so the table names the action and the action's
  // object is looked up in the current window when the row runs.
  struct Row {
    const char* what;
    QAction* TMainForm::*button;
    std::function<bool(const QTextCharFormat&)> has;
  };
  const Row rows[] = {
      {"bold", &TMainForm::BoldButton, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }},
      {"italic", &TMainForm::ItalicButton, [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {"underline", &TMainForm::UnderlineButton, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    editor()->Clear();
    editor()->setFocus();
    QTest::keyClicks(editor(), "plain words");
    // Inside the word rather than at its end, so that a command which formatted the word around
    // the caret would be caught by the loop over the 11 characters.
    editor()->SetSelection(2, 0);  // the caret inside "plain"
    click(window.get()->*r.button);
    EXPECT_TRUE(r.has(editor()->defaultFormat()));
    EXPECT_TRUE(r.has(editor()->currentCharFormat()));
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(r.has(at(i))) << "character " << i;
    // The typed letter lands at position 2 and carries the flag, while the "a" pushed to position
    // 3 does not.
    QTest::keyClicks(editor(), "X");
    EXPECT_EQ(editor()->toPlainText(), "plXain words");
    EXPECT_TRUE(r.has(at(2)));
    EXPECT_FALSE(r.has(at(3)));
    // The caret after the new letter reports it: the button is down, and a
    // click switches the flag off again.
    EXPECT_TRUE((window.get()->*r.button)->isChecked());
    click(window.get()->*r.button);
    // The second click clears the default but leaves the letter already typed as it is: with
    // nothing selected, existing text is not a target.
    EXPECT_FALSE(r.has(editor()->defaultFormat()));
    EXPECT_TRUE(r.has(at(2)));
  }
}

// A click writes the styles as one set. The selection reports italic on and bold off, which
// matches its first character "a", so pressing Bold gives all five characters bold and italic and
// removes the underline and strike that "bc" had.
TEST_F(FormattingTest, AStyleButtonOnAMixedSelectionSpreadsTheFlagsReportedForIt) {
  document({{Qt::AlignLeft,
             {{"out", {"DejaVu Sans", 12, false, false, true}},
              {"a", {"DejaVu Sans", 12, false, true}},
              {"bc", {"DejaVu Sans", 12, false, false, true, true}},
              {"de", {"DejaVu Sans", 12, true}},
              {"out", {"DejaVu Sans", 12, false, false, true}}}}});
  // Covers "a", "bc" and "de". The underlined "out" on either side, at 0 to 2 and 8 to 10, shows
  // whether the change spills over an edge.
  select(3, 8);
  ASSERT_TRUE(window->ItalicButton->isChecked());
  ASSERT_FALSE(window->BoldButton->isChecked());
  click(window->BoldButton);
  for (int i = 3; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(at(i).fontWeight(), QFont::Bold);
    EXPECT_TRUE(at(i).fontItalic());
    EXPECT_FALSE(at(i).fontUnderline());
    EXPECT_FALSE(at(i).fontStrikeOut());
  }
  for (int i : {0, 1, 2, 8, 9, 10}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(at(i).fontWeight(), QFont::Normal);
    EXPECT_TRUE(at(i).fontUnderline());
  }
  EXPECT_EQ(editor()->SelectionStart(), 3);
  EXPECT_EQ(editor()->SelectionLength(), 5);
}

TEST_F(FormattingTest, AlignmentButtonsAlignTheParagraphsOfTheSelectionByTheirTag) {
  document({{Qt::AlignLeft, {{"one", {}}}}, {Qt::AlignLeft, {{"two", {}}}}, {Qt::AlignLeft, {{"three", {}}}}});
  // Reads each alignment by putting the editor's caret into the paragraph. This destroys the
  // selection and moves the tool bar along, so a caller has to select again afterwards.
  auto alignments = [this] {
    std::vector<int> out;
    for (QTextBlock b = editor()->document()->begin(); b.isValid(); b = b.next()) {
      QTextCursor c(b);
      editor()->setTextCursor(c);
      out.push_back(editor()->ParagraphAttributes().Alignment());
    }
    return out;
  };
  struct Row {
    const char* what;
    int anchor, position;
    QAction* TMainForm::*button;
    std::vector<int> expected;
  };
  // The rows build on each other, as the document is not reset between them. The expected numbers
  // are 0 for left, 1 for right and 2 for centre, so {1, 1, 2} is two right-aligned paragraphs
  // kept from the third row and a newly centred one.
  const Row rows[] = {
      {"caret in the second paragraph", 5, 5, &TMainForm::CenterAlign, {0, 2, 0}},
      {"the same button again", 6, 6, &TMainForm::CenterAlign, {0, 2, 0}},
      {"selection over the first two", 1, 5, &TMainForm::RightAlign, {1, 1, 0}},
      {"caret in the last", 10, 10, &TMainForm::CenterAlign, {1, 1, 2}},
      {"all back to the left", 0, 13, &TMainForm::LeftAlign, {0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    select(r.anchor, r.position);
    click(window.get()->*r.button);
    // The button is checked before alignments() runs, because that moves the caret through the
    // paragraphs and the buttons follow it.
    EXPECT_TRUE((window.get()->*r.button)->isChecked());
    EXPECT_EQ(alignments(), r.expected);
  }
  EXPECT_EQ(editor()->toPlainText(), "one\ntwo\nthree");
}

// ---- font name and size ----

TEST_F(FormattingTest, TheFontListHoldsEveryFamilyOnceByItsOwnNameSortedWithoutRegardToCase) {
  QStringList names;
  for (int i = 0; i < window->FontName->count(); ++i) names << window->FontName->itemText(i);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  }));
  // The call returns how many entries it removed, so 0 means there were no duplicates. It works on
  // a copy, leaving the list for the checks below.
  EXPECT_EQ(QStringList(names).removeDuplicates(), 0);
  // Qt names a family that several foundries make as "C059 [UKWN]", "C059 [urw]";
  // and it offers aliases such as "Sans Serif", which no other program knows.
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(name.contains(" ["));
    // The font system may resolve a listed name to one with a foundry suffix, so the resolved
    // family has to start with the name rather than equal it.
    EXPECT_TRUE(QFontInfo(QFont(name)).family().startsWith(name));
  }
  // Taken by value, as the loop cuts the foundry suffix off its own copy.
  for (QString family : QFontDatabase::families()) {
    SCOPED_TRACE(family.toStdString());
    // Without a suffix the search gives -1, and left(-1) returns the whole string, so plain names
    // pass through unchanged.
    family = family.left(family.indexOf(" ["));
    const QString real = QFontInfo(QFont(family)).family();
    // An alias need not be listed itself; it is enough that the family it resolves to is.
    EXPECT_TRUE(names.contains(family) || names.contains(real.left(real.indexOf(" ["))));
  }
  // Checked just where this font is installed, since the families depend on the machine.
  if (QFontDatabase::families().contains("C059 [UKWN]")) {
    EXPECT_TRUE(names.contains("C059"));
  }
  EXPECT_FALSE(names.contains("Sans Serif"));
  EXPECT_EQ(window->FontName->maxVisibleItems(), 10);
}

// Sets the index from code to stand for a pick. The entry's text is then expected on the
// selection, or on the default and typing formats when nothing is selected.
TEST_F(FormattingTest, APickFromTheFontListWritesItsEntryToTheTarget) {
  const int serif = window->FontName->findText("DejaVu Serif");
  const int mono = window->FontName->findText("DejaVu Sans Mono");
  // A missing font would give -1 here, and the pick below would then choose no entry and fail with
  // a misleading message.
  ASSERT_GE(serif, 0);
  ASSERT_GE(mono, 0);
  document({{Qt::AlignLeft, {{"abc def", {"DejaVu Sans", 12}}}}});
  editor()->SetSelection(4, 3);
  window->FontName->setCurrentIndex(serif);
  for (int i = 4; i < 7; ++i) EXPECT_EQ(faceOf(at(i)), "DejaVu Serif");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(faceOf(at(i)), "DejaVu Sans");

  // Nothing selected: the default attributes and the typing format.
  editor()->SetSelection(1, 0);
  window->FontName->setCurrentIndex(mono);
  EXPECT_EQ(faceOf(editor()->defaultFormat()), "DejaVu Sans Mono");
  EXPECT_EQ(faceOf(editor()->currentCharFormat()), "DejaVu Sans Mono");
  EXPECT_EQ(faceOf(at(1)), "DejaVu Sans");

  // With no entry selected nothing is written.
  editor()->SetSelection(0, 3);
  const QString before = html();
  // Index -1 means that no entry is chosen. Writing its empty text as a face would damage the
  // three selected characters.
  window->FontName->setCurrentIndex(-1);
  EXPECT_EQ(html(), before);
}

// The box holds two things, the text it shows and the entry it has selected. Text typed into it is
// not used as a face; the selected entry is, so that entry must follow the selection along with
// the text.
TEST_F(FormattingTest, TheFontListEntryFollowsTheNameThatTheToolBarShows) {
  // Right after start-up the box shows the default face, and typing there
  // writes no face of its own.
  const QTextCharFormat startDefault = editor()->defaultFormat();
  ASSERT_FALSE(faceOf(startDefault).isEmpty());
  EXPECT_EQ(window->FontName->currentIndex(), window->FontName->findText(faceOf(startDefault)));
  window->FontName->setFocus();
  // Selecting the text first makes the typed "x" replace the name, which no longer matches the
  // entry behind it.
  window->FontName->lineEdit()->selectAll();
  QTest::keyClicks(window->FontName, "x");
  EXPECT_EQ(faceOf(editor()->defaultFormat()), faceOf(startDefault));

  const int serif = window->FontName->findText("DejaVu Serif");
  const int mono = window->FontName->findText("DejaVu Sans Mono");
  ASSERT_GE(serif, 0);
  ASSERT_GE(mono, 0);
  document({{Qt::AlignLeft,
             {{"serif", {"DejaVu Serif", 12}}, {" odd", {"Frobnitz Grotesk", 12}}, {" mono", {"dejavu sans mono", 12}}}}});
  struct Row {
    const char* what;
    int from, to;
    QString shown;
    int entry;
  };
  // The third row differs from its list entry in letter case. The box shows the name as the text
  // has it, while the entry is still found.
  const Row rows[] = {
      {"a face in the list", 0, 5, "DejaVu Serif", serif},
      {"a face that is not", 6, 9, "Frobnitz Grotesk", -1},
      {"a face in other letter case", 10, 14, "dejavu sans mono", mono},
      {"the caret", 3, 3, "DejaVu Serif", serif},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // An earlier pick from the list must not linger.
    editor()->SetSelection(0, 0);
    // Picks an entry that differs from the expected one, so an index that stays behind cannot pass
    // by chance. Nothing is selected at this point, so the pick changes no text.
    window->FontName->setCurrentIndex(r.entry == mono ? serif : mono);
    select(r.from, r.to);
    EXPECT_EQ(window->FontName->currentText(), r.shown);
    EXPECT_EQ(window->FontName->currentIndex(), r.entry);
    // Typing in the box applies the entry it showed, or nothing.
    const QString shownFace = faceOf(at(r.from));
    window->FontName->setFocus();
    QTest::keyClicks(window->FontName, "x");
    if (r.from != r.to) {
      // With an entry, the face takes the entry's own spelling, so "dejavu sans mono" becomes
      // "DejaVu Sans Mono". Without one, the unlisted face stays.
      EXPECT_EQ(faceOf(at(r.from)), r.entry < 0 ? shownFace : window->FontName->itemText(r.entry));
    }
    editor()->setFocus();
  }
  // The typed "x" letters went to the box; none replaced the selected text.
  EXPECT_EQ(editor()->toPlainText(), "serif odd mono");
}

TEST_F(FormattingTest, ToolBarBoxesTakeTheWheelOnlyWithTheFocus) {
  // Silver is entry 8 of the colour box, well inside the list, so wheel steps cannot be hidden by
  // having reached an end.
  document({{Qt::AlignLeft, {{"word", {"DejaVu Serif", 12, false, false, false, false, clSilver}}}}});
  // Three notches down over the box's arrow, as the window system delivers them.
  auto wheel = [this](QWidget* box) {
    const QPoint inWindow = box->mapTo(window.get(), QPoint(box->width() - 6, box->height() / 2));
    QWidget* under = window->childAt(inWindow);
    // The event goes to the deepest widget at that point. This makes sure it is the box or a part
    // of it, so that an unchanged index is not the result of having missed the box.
    ASSERT_TRUE(under == box || box->isAncestorOf(under));
    for (int notch = 0; notch < 3; ++notch) {
      const QPointF at = under->mapFrom(window.get(), inWindow);
      QWheelEvent e(at, under->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QSpontaneKeyEvent::setSpontaneous(&e);
      QApplication::sendEvent(under, &e);
    }
  };
  struct Row {
    const char* what;
    QComboBox* box;
  };
  const Row rows[] = {{"font name", window->FontName}, {"colour", window->ColorBox}};
  window->activateWindow();
  // A widget has the application's focus just while its window is active, and the test is about
  // who has the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    editor()->setFocus();
    select(0, 4);
    const QString before = html();
    const int entry = r.box->currentIndex();
    wheel(r.box);
    EXPECT_EQ(r.box->currentIndex(), entry);
    EXPECT_EQ(html(), before);
    // The wheel must not pull the focus into the box either, or the next notch would change the
    // entry.
    EXPECT_EQ(QApplication::focusWidget(), editor());
    // With the focus the wheel steps through the list.
    r.box->setFocus();
    wheel(r.box);
    EXPECT_NE(r.box->currentIndex(), entry);
  }
}

// Goes through what the size box accepts. The text is parsed as a whole number first and limited
// to the range from kMinPoints to kMaxPoints afterwards, so "-3" is accepted and raised, while
// "1.5" is refused.
TEST_F(FormattingTest, FontSizeTextsApplyAsWholeNumbersOrReportTheirError) {
  struct Row {
    QString text;
    std::optional<double> points;  // none: refused with the error report
  };
  // The prefixes "$", "0x" and "x" mean hexadecimal: "$1F" is 16 + 15 = 31 and "x1a" is 16 + 10 =
  // 26. Blanks may come before the number but not after it. Both ends of the 32-bit range still
  // parse and are limited; "99999999999" lies beyond it and is an error.
  const Row rows[] = {
      {"", std::nullopt},
      {"-3", TRichEdit::kMinPoints},
      {"0", TRichEdit::kMinPoints},
      {"1", 1},
      {"500", 500},
      {" 7", 7},
      {"+9", 9},
      {"$1F", 31},
      {"0x10", 16},
      {"x1a", 26},
      {"100000", TRichEdit::kMaxPoints},
      {"2147483647", TRichEdit::kMaxPoints},
      {"-2147483648", TRichEdit::kMinPoints},
      {"99999999999", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
  };
  document({{Qt::AlignLeft, {{"abc def", {"DejaVu Sans", 12}}}}});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text.toStdString());
    editor()->SetSelection(0, 3);
    {
      QTextCursor c(editor()->document());
      c.setPosition(0);
      c.setPosition(3, QTextCursor::KeepAnchor);
      // Puts the three characters back to 12 points, so a refused row is compared with a known
      // size and not with what the row before applied.
      c.mergeCharFormat(formatOf({"DejaVu Sans", 12}));
    }
    DialogAnswers answers;
    // An answer is prepared just for the rows that must show a report, so allAnswered() below also
    // proves that the report came.
    if (!r.points) answers.press("OK");
    window->FontSize->setText(r.text);
    QApplication::processEvents();
    EXPECT_TRUE(answers.allAnswered());
    const double expected = r.points.value_or(12);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(i).fontPointSize(), expected) << "character " << i;
    EXPECT_EQ(at(4).fontPointSize(), 12);
    // The box keeps what was typed, even where the applied size was limited: "100000" stays
    // although the text gets kMaxPoints.
    EXPECT_EQ(window->FontSize->text(), r.text);
    if (!r.points) {
      ASSERT_EQ(answers.seen().size(), 1u);
      EXPECT_EQ(answers.seen()[0].title, "Tavelin 2.0");
      EXPECT_EQ(answers.seen()[0].text, "'" + r.text + "' is not a valid integer value.");
    }
  }
  EXPECT_EQ(editor()->toPlainText(), "abc def");
}

// There is no waiting for Enter: each keystroke changes the text and applies it at once, so typing
// 18 passes through size 1.
TEST_F(FormattingTest, TypedDigitsApplyAsTheyComeAndReachTheDefaultWithNothingSelected) {
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Sans", 12}}}}});
  editor()->SetSelection(3, 0);
  std::vector<double> applied;
  window->FontSize->setFocus();
  window->FontSize->selectAll();
  // Slots run in the order they were connected. The window's own handler was connected earlier, so
  // this reading sees the size it has just applied.
  QObject::connect(window->FontSize, &QLineEdit::textChanged,
                   [&] { applied.push_back(editor()->defaultFormat().fontPointSize()); });
  QTest::keyClicks(window->FontSize, "18");
  // The handler ran before each of these readings: 1, then 18.
  EXPECT_EQ(applied, (std::vector<double>{1, 18}));
  EXPECT_EQ(editor()->currentCharFormat().fontPointSize(), 18);
  EXPECT_EQ(at(0).fontPointSize(), 12);
}

TEST_F(FormattingTest, TheArrowsStepTheSizeWithinZeroToAHundred) {
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Sans", 12}}}}});
  struct Row {
    const char* from;
    bool up;
    const char* to;
    double points;
  };
  // The number stops at 0 and 100, but the text gets at least kMinPoints, so the box can show "0"
  // while the characters have the smallest size allowed.
  const Row rows[] = {
      {"12", true, "13", 13},   {"0", true, "1", 1},         {"99", true, "100", 100},
      {"100", true, "100", 100}, {"12", false, "11", 11},    {"1", false, "0", TRichEdit::kMinPoints},
      {"0", false, "0", TRichEdit::kMinPoints},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.from) + (r.up ? " up" : " down"));
    editor()->SetSelection(0, 3);
    window->FontSize->setText(r.from);
    QTest::mouseClick(arrow(r.up), Qt::LeftButton);
    EXPECT_EQ(window->FontSize->text(), r.to);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(i).fontPointSize(), r.points);
  }
  // The keyboard arrows in the size box step the same way.
  window->FontSize->setText("20");
  QTest::keyClick(window->FontSize, Qt::Key_Up);
  EXPECT_EQ(window->FontSize->text(), "21");
  QTest::keyClick(window->FontSize, Qt::Key_Down);
  QTest::keyClick(window->FontSize, Qt::Key_Down);
  EXPECT_EQ(window->FontSize->text(), "19");
  EXPECT_EQ(at(0).fontPointSize(), 19);
}

// ---- colour box ----

TEST_F(FormattingTest, ClosingTheColourListColoursTheSelectionOnly) {
  struct Row {
    const char* what;
    int from, to;       // the selection
    int pick;           // entry chosen in the open list; -1: closed without a choice
    bool byKeyboard;    // the entry is chosen with the list closed
    std::vector<ColorRef> after;  // colours of "abcdef" afterwards
  };
  const ColorRef S = clSilver, B = clBlue, R = kRed, O = kOddBlue, A = clWindowText, K = clBlack;
  // One colour for each letter of "abcdef". clWindowText stands for automatic colour, as colorOf()
  // reports it.
  const std::vector<ColorRef> start = {S, B, B, O, A, K};
  // In the first row "abc" is silver, blue, blue and the box shows silver, so closing the list
  // turns all three silver. The last two rows begin at a colour without an entry, where there is
  // nothing to apply.
  const Row rows[] = {
      {"closed without a choice: the shown colour goes on the whole selection", 0, 3, -1, false,
       {S, S, S, O, A, K}},
      {"a pick from the list", 1, 4, 9, false, {S, R, R, R, A, K}},
      {"nothing selected", 2, 2, 9, false, start},
      {"a choice with the list closed applies nothing", 0, 3, 12, true, start},
      {"no entry shown for an odd colour: the text stays", 3, 5, -1, false, start},
      {"no entry shown for automatic colour: the text stays", 4, 5, -1, false, start},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::pair<QString, Look>> runs;
    for (size_t i = 0; i < start.size(); ++i) {
      Look l{"DejaVu Sans", 12};
      // Automatic colour is built by leaving the colour out of the format. Writing clWindowText as
      // a colour would give the text an explicit brush.
      l.color = start[i] == A ? std::nullopt : std::optional<ColorRef>(start[i]);
      runs.push_back({QString(QChar('a' + int(i))), l});
    }
    document({{Qt::AlignLeft, runs}});
    const QTextCharFormat defaultBefore = editor()->defaultFormat();
    select(r.from, r.to);
    if (r.byKeyboard) {
      window->ColorBox->setFocus();
      QTest::keyClick(window->ColorBox, Qt::Key_Down);
      ASSERT_NE(window->ColorBox->currentIndex(), -1);
    } else {
      window->ColorBox->showPopup();
      QAbstractItemView* list = window->ColorBox->view();
      if (r.pick >= 0) {
        const QRect item = list->visualRect(list->model()->index(r.pick, 0));
        // The click goes to the list's viewport, which is the widget that receives mouse events in
        // an item view, at the centre of the wanted row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
      } else {
        window->ColorBox->hidePopup();
      }
      QApplication::processEvents();
    }
    std::vector<ColorRef> colors;
    for (int i = 0; i < 6; ++i) colors.push_back(colorOf(at(i)));
    EXPECT_EQ(colors, r.after);
    // Holds for the row without a selection too: unlike the style buttons, the colour list does
    // not fall back to the default format.
    EXPECT_EQ(editor()->defaultFormat(), defaultBefore);
    EXPECT_EQ(editor()->toPlainText(), "abcdef");
  }
}

// ---- font dialog ----

class FontDialogTest : public FormattingTest {
 protected:
  struct Choice {
    QFont font;
    int colorEntry;  // -1: no entry
  };
  // Answers the font dialog: notes what it showed, then confirms `choice` or cancels.
  void answer(DialogAnswers& answers, std::optional<Choice> choice) {
    // The function runs later, when the dialog is open, so it keeps its own copy of the choice.
    // What the dialog showed is stored before anything is set in it, otherwise it would just
    // report the choice back.
    answers.then([this, choice](QWidget* w) {
      EXPECT_EQ(w->objectName(), "FontDialog1");
      auto* fonts = w->findChild<QFontDialog*>();
      auto* color = w->findChild<TColorBox*>();
      ASSERT_TRUE(fonts && color);
      shown = {fonts->currentFont(), color->currentIndex()};
      if (choice) {
        fonts->setCurrentFont(choice->font);
        color->setCurrentIndex(choice->colorEntry);
      }
      // The font chooser inside the dialog is a dialog with buttons of its own. Searching direct
      // children alone finds the outer button box, whose buttons close the whole dialog.
      for (auto* box : w->findChildren<QDialogButtonBox*>(Qt::FindDirectChildrenOnly))
        box->button(choice ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
  }
  // Stays empty if no dialog came up, which lets a test tell this apart from a dialog that showed
  // defaults.
  std::optional<Choice> shown;
};

// One Esc closes the whole dialog at once: the font chooser inside it does not
// close alone and leave the colour box and the buttons behind.
TEST_F(FontDialogTest, OneEscClosesTheWholeDialog) {
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Serif", 14, true, false, false, false, clBlue}}}}});
  editor()->SetSelection(0, 3);
  const QString before = html();
  DialogAnswers answers;
  answers.then([](QWidget* w) {
    // The key goes to the widget that has the focus inside the dialog, as a real key press would.
    // The font chooser takes its place if none has it yet.
    QWidget* focus = w->focusWidget() ? w->focusWidget() : w->findChild<QFontDialog*>();
    QTest::keyClick(focus, Qt::Key_Escape);
    // A guarded pointer, because the dialog may be destroyed before the timer fires; it then reads
    // as null.
    QPointer<QWidget> dialog(w);
    // A way out if Esc closes just the inner chooser: after half a second the test records a
    // failure and closes the dialog itself, instead of waiting in it for good.
    QTimer::singleShot(500, [dialog] {
      if (!dialog || !dialog->isVisible()) return;
      ADD_FAILURE() << "the dialog stayed open after Esc";
      qobject_cast<QDialog*>(dialog.data())->reject();
    });
  });
  withDialogs(answers, [&] { window->miEditFont->trigger(); });
  EXPECT_EQ(html(), before);
}

TEST_F(FontDialogTest, CancelChangesNothingAndRefreshesTheToolBar) {
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Serif", 14, true, false, false, false, clBlue}}, {" def", {}}}}});
  editor()->SetSelection(0, 3);
  const QString before = html();
  const QTextCharFormat defaultBefore = editor()->defaultFormat();
  {
    // The scope ends this set of answers before the one for the font dialog is created.
    DialogAnswers refusal;
    refusal.press("OK");
    // Leaves a text in the size box that does not match the selection. The "14" expected at the
    // end can then come just from the refresh after Cancel.
    window->FontSize->setText("bogus");  // refused, and left showing
    QApplication::processEvents();
  }
  DialogAnswers answers;
  answer(answers, std::nullopt);
  window->miEditFont->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(answers.allAnswered());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->font.family(), "DejaVu Serif");
  EXPECT_EQ(shown->font.pointSize(), 14);
  EXPECT_TRUE(shown->font.bold());
  EXPECT_EQ(shown->colorEntry, 12);
  EXPECT_EQ(html(), before);
  EXPECT_EQ(editor()->defaultFormat(), defaultBefore);
  EXPECT_EQ(window->FontSize->text(), "14");
  EXPECT_EQ(window->focusWidget(), editor());
}

TEST_F(FontDialogTest, OkWritesTheDialogsFontToTheSelectionOrTheDefault) {
  // Normal weight and no strike, the opposite of the bold struck-out text below, so the test also
  // sees styles being removed and not just added.
  QFont serif("DejaVu Serif", 18);
  serif.setItalic(true);
  serif.setUnderline(true);
  struct Row {
    const char* what;
    int from, to;
    Choice choice;
    ColorRef color;  // what the selection (or the default) carries afterwards
  };
  // Colour entry 9 is red and 12 is blue. With -1 the font is still written but the automatic
  // colour remains, which colorOf() reports as clWindowText.
  const Row rows[] = {
      {"selection", 0, 3, {serif, 9}, kRed},
      {"no colour chosen: the colour stays", 0, 3, {serif, -1}, clWindowText},
      {"nothing selected", 1, 1, {serif, 12}, clBlue},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Built anew for each row, so that no row inherits the formatting the one before applied.
    document({{Qt::AlignLeft,
               {{"abc", {"DejaVu Sans", 10, true, false, false, true, std::nullopt}}, {" def", {"DejaVu Sans", 10}}}}});
    select(r.from, r.to);
    DialogAnswers answers;
    answer(answers, r.choice);
    window->miEditFont->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(answers.allAnswered());
    const bool selection = r.to > r.from;
    // With a selection the middle letter of "abc" is read, without one the default format. The
    // same checks then serve both targets.
    const QTextCharFormat target = selection ? at(1) : editor()->defaultFormat();
    EXPECT_EQ(faceOf(target), "DejaVu Serif");
    EXPECT_EQ(target.fontPointSize(), 18);
    EXPECT_EQ(target.fontWeight(), QFont::Normal);
    EXPECT_TRUE(target.fontItalic());
    EXPECT_TRUE(target.fontUnderline());
    EXPECT_FALSE(target.fontStrikeOut());
    EXPECT_EQ(colorOf(target), r.color);
    // The rest of the text is as it was.
    EXPECT_EQ(faceOf(at(5)), "DejaVu Sans");
    EXPECT_EQ(at(5).fontPointSize(), 10);
    if (!selection) {
      EXPECT_EQ(faceOf(at(1)), "DejaVu Sans");
      EXPECT_EQ(faceOf(editor()->currentCharFormat()), "DejaVu Serif");
    }
    // With nothing selected the caret types in the new default: the size box shows it.
    EXPECT_EQ(window->FontSize->text(), "18");
    EXPECT_EQ(editor()->toPlainText(), "abc def");
  }
}

TEST_F(FontDialogTest, TheDialogsFaceIsWrittenByItsFamilysOwnName) {
  // Qt's dialog offers a family of several foundries as "C059 [UKWN]" and the like.
  QString withFoundry;
  // Any family with a foundry suffix will do; the last one found is used. Whether there is one
  // depends on the fonts of the machine, hence the skip.
  for (const QString& f : QFontDatabase::families())
    if (f.contains(" [")) withFoundry = f;
  if (withFoundry.isEmpty()) GTEST_SKIP() << "no family of several foundries here";
  const QString family = withFoundry.left(withFoundry.indexOf(" ["));
  document({{Qt::AlignLeft, {{"abc", {"DejaVu Sans", 10}}}}});
  select(0, 3);
  DialogAnswers answers;
  answer(answers, Choice{QFont(withFoundry, 14), -1});
  window->miEditFont->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(answers.allAnswered());
  // The suffix must be gone from the text itself, not just from the box, because the document's
  // face name is what other programs read.
  EXPECT_EQ(faceOf(at(1)), family);
  EXPECT_EQ(window->FontName->currentText(), family);
  EXPECT_EQ(window->FontName->currentIndex(), window->FontName->findText(family));
}

// ---- the CBT face ----

TEST_F(FormattingTest, UseCbtFontSetsTheFaceOnTheWholeTextAndKeepsMarksAndSizes) {
  openWordList(write("w.txt", "abate\naberrant\nabscond\nacumen\nzeal\n"));
  // A mark and an odd size, as a learner's sheet has them.
  QTextCursor c(editor()->document());
  c.setPosition(9);
  c.setPosition(14, QTextCursor::KeepAnchor);
  // Gives five characters a face, size and colour of their own, so a command that wrote one
  // complete format over the text would be caught.
  c.mergeCharFormat(formatOf({"DejaVu Serif", 9, false, true, false, false, clSilver}));
  struct Kept {
    double points;
    ColorRef color;
    bool bold, italic;
  };
  std::vector<Kept> before;
  // The character count includes the final paragraph separator, which has no character of its own
  // to read.
  const int length = editor()->document()->characterCount() - 1;
  for (int i = 0; i < length; ++i)
    before.push_back({at(i).fontPointSize(), colorOf(at(i)), at(i).fontWeight() == QFont::Bold, at(i).fontItalic()});
  // A caret in the middle with nothing selected, so that formatting the whole text cannot come
  // from an existing selection.
  editor()->SetSelection(20, 0);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(editor(), Qt::Key_F6);
  for (int i = 0; i < length; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(faceOf(at(i)), "CBT");
    EXPECT_EQ(at(i).fontPointSize(), before[i].points);
    EXPECT_EQ(colorOf(at(i)), before[i].color);
    EXPECT_EQ(at(i).fontWeight() == QFont::Bold, before[i].bold);
    EXPECT_EQ(at(i).fontItalic(), before[i].italic);
  }
  EXPECT_EQ(window->FontName->currentIndex(), -1);  // no face of that name here
  EXPECT_EQ(editor()->SelectionStart(), 0);
  // The command leaves the whole text selected, from 0 to the end, which is also why Copy is
  // enabled.
  EXPECT_EQ(editor()->SelectionLength(), length);
  EXPECT_TRUE(window->EditCopyCmd->isEnabled());
  EXPECT_EQ(window->focusWidget(), editor());
}

TEST_F(FormattingTest, UseCbtFontFindsTheListEntryWithoutRegardToCase) {
  window->FontName->addItem("cbt");
  // A second entry after "cbt", so the expected index is the last but one. Choosing simply the
  // last entry would fail.
  window->FontName->addItem("zzz");
  editor()->setFocus();
  window->EditUseCBTFont->trigger();
  EXPECT_EQ(window->FontName->currentIndex(), window->FontName->count() - 2);
  // An empty document has nothing to select: the caret types in CBT.
  EXPECT_EQ(editor()->toPlainText(), "");
  // The face is written as "CBT" even though the matching entry is spelled "cbt": the entry is
  // looked up for the box and does not supply the name.
  EXPECT_EQ(faceOf(editor()->currentCharFormat()), "CBT");
  QTest::keyClicks(editor(), "ab");
  EXPECT_EQ(faceOf(at(0)), "CBT");
}

}  // namespace
