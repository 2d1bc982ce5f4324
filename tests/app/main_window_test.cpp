// The main window as a learner meets it: start-up, commands, opening word
// lists and documents, saving, and the save-changes question.
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include "core/rtf/rtf_reader.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;


// The window already exists here, made and shown by the fixture, so these are the values of a
// window that nobody has touched. The caret panel sets each number in three places after a blank,
// hence three blanks before a single digit. Panels 1 and 2 stay empty while the document is
// unmodified and holds no sheet.
TEST_F(WindowTest, StartsUntitledMaximizedWithTheCaretAtOneOne) {
  EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(panel(0), "Line:   1   Col:   1");
  EXPECT_EQ(panel(1), "");
  EXPECT_EQ(panel(2), "");
  EXPECT_FALSE(window->Editor->Modified());
  EXPECT_FALSE(window->DocumentTouched());
}

// Compares the family that Qt resolves the application font to with the editor's format, the
// document's default font and the font box, then follows that name into a saved file and into a
// converted sheet.
TEST_F(WindowTest, TheDefaultFaceIsTheFamilyThatThePlatformsFontResolvesTo) {
  // The platform's font is named by an alias here ("Sans Serif"), which no font list
  // holds and no other program finds in a saved file.
  QString real = QFontInfo(QApplication::font()).family();
  // Qt may append a foundry in brackets to a family name, and the font box lists it without one.
  // With no bracket indexOf gives -1, and left(-1) keeps the whole name.
  real = real.left(real.indexOf(" ["));
  ASSERT_GE(window->FontName->findText(real), 0);
  auto faces = [](const QTextCharFormat& f) { return f.fontFamilies().toStringList(); };
  EXPECT_EQ(faces(window->Editor->defaultFormat()), QStringList{real});
  EXPECT_EQ(window->Editor->document()->defaultFont().family(), real);
  EXPECT_EQ(window->FontName->currentText(), real);
  EXPECT_EQ(window->FontName->currentIndex(), window->FontName->findText(real));

  // Typed text is saved under that name.
  window->Editor->setFocus();
  QTest::keyClicks(window->Editor, "typed");
  window->WriteDocument(path("typed.rtf"));
  const QByteArray saved = read(path("typed.rtf"));
  // In an RTF font table the name follows a blank and ends with ";}", so this matches a complete
  // entry and not merely a longer name that contains this one.
  EXPECT_TRUE(saved.contains(" " + real.toLatin1() + ";}")) << saved.toStdString();
  // Where the platform's font already goes by its real name there is no alias to look for, and
  // this check would contradict the one above.
  if (real != QApplication::font().family()) {
    EXPECT_FALSE(saved.contains(QApplication::font().family().toLatin1()));
  }

  // The study sheet takes it too.
  openWordList(write("w.txt", "one\ntwo\n"));
  QTextCursor c(window->Editor->document());
  // charFormat() describes the character before the cursor, so position 5 reads index 4, a digit
  // of the row number "001" at the start of the sheet.
  c.setPosition(5);
  EXPECT_EQ(faces(c.charFormat()), QStringList{real});
}

// Pins the texts, order and separators of the menus, then the hint and shortcut of the commands in
// a table. A new or moved command has to be entered here too.
TEST_F(WindowTest, MenusHoldEveryCommandInOrder) {
  QStringList menus;
  for (QAction* a : window->menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Edit", "F&ormat", "&Help"}));

  // Turns a menu into a list of texts with "-" for a separator, so that one comparison covers both
  // the order and the grouping.
  auto items = [](QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  };
  EXPECT_EQ(items(window->FileMenu), (QStringList{"&New", "&Open...", "&Save", "Save &As...",
                                                  "Export &Words...", "Export F&lashcards...",
                                                  "New S&heet from Unmarked Words",
                                                  "&Recent Sheets", "-",
                                                  "Print Set&up...", "Print Pre&view...", "&Export as PDF...",
                                                  "&Print", "-", "E&xit"}));
  EXPECT_EQ(items(window->View_MI),
            (QStringList{"&Title", "Tool &Bar", "&Status Bar", "-", "Stay &On Top ", "&Definitions", "Sa&y Word", "-",
                         "Zoom &In", "Zoom O&ut", "&Actual Size", "&Fit Rows to Width"}));
  EXPECT_EQ(items(window->EditMenu),
            (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All", "-", "Fin&d...",
                         "Find &Next", "Find Pre&vious", "-", "&Font...", "Use C&BT Font", "-", "&Mark Word",
                         "C&lear Marks", "Review &Words"}));
  EXPECT_EQ(items(window->FormatMenu),
            (QStringList{"&Bold", "&Italic", "&Underline", "-", "Align &Left", "C&enter", "Align &Right"}));
  EXPECT_EQ(items(window->HelpMenu), (QStringList{"&About..."}));

  // An empty hint or key is an expectation as well: the command must have no status tip or no
  // shortcut.
  struct Row { QAction* action; const char* hint; const char* key; };
  const Row rows[] = {
      {window->FileNewCmd, "Create a new file", "Ctrl+N"},
      {window->FileOpenCmd, "Open an existing file", "Ctrl+O"},
      {window->FileSaveCmd, "Save current file", "Ctrl+S"},
      {window->FilePrintCmd, "Print current file", "Ctrl+P"},
      {window->FileExitCmd, "Exit this application", "Alt+X"},
      {window->FileSaveAsCmd, "Save current file under a new name", ""},
      {window->FilePrintSetup, "Print Setup", ""},
      {window->FileExportPdfCmd, "Save the document as a PDF file", "Ctrl+Shift+E"},
      {window->EditUndoCmd, "Undo the last action", "Ctrl+Z"},
      {window->EditCutCmd, "Delete selected item", "Ctrl+X"},
      {window->EditCopyCmd, "Copy selected item to clipboard", "Ctrl+C"},
      {window->EditPasteCmd, "Paste contents of clipboard", "Ctrl+V"},
      {window->EditRedoCmd, "Redo the last undone action", "Ctrl+Y"},
      {window->EditSelectAllCmd, "Select the whole document", "Ctrl+A"},
      {window->EditFindCmd, "Find a text in the document", "Ctrl+F"},
      {window->EditFindNextCmd, "Find the next match", "Ctrl+G"},
      {window->EditFindPreviousCmd, "Find the previous match", "Ctrl+Shift+G"},
      {window->FilePrintPreviewCmd, "Show the pages as they will print", ""},
      {window->BoldButton, "Bold", "Ctrl+B"},
      {window->ItalicButton, "Italic", "Ctrl+I"},
      {window->UnderlineButton, "Underline", "Ctrl+U"},
      {window->LeftAlign, "Align Left", "Ctrl+L"},
      {window->CenterAlign, "Center", "Ctrl+E"},
      {window->RightAlign, "Align Right", "Ctrl+R"},
      {window->EditUseCBTFont, "", "F6"},
      {window->EditMarkWordCmd, "", "F7"},
      {window->EditReviewWordsCmd, "Test yourself on the words with their meaning hidden", "F9"},
      {window->ViewTitle, "", "F2"},
      {window->ViewToolBar, "", "F3"},
      {window->ViewStatusBar, "", "F4"},
      {window->ViewStayOnTop, "", "F5"},
      {window->ViewDefinitions, "Show the meaning of the word at the caret", "F8"},
      {window->ViewSayWordCmd, "Say the word at the caret aloud", "Ctrl+Shift+Y"},
      {window->HelpAboutItem, "Show program information", "F1"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.action->statusTip(), r.hint) << r.action->objectName().toStdString();
    // toString() gives the portable form by default, so the expected keys hold whatever the
    // language or platform. It covers the first shortcut only.
    EXPECT_EQ(r.action->shortcut().toString(), r.key) << r.action->objectName().toStdString();
  }
  // Redo answers to two keys. The order matters, because shortcut() returns the first one, and the
  // table above expects that to be Ctrl+Y.
  EXPECT_EQ(window->EditRedoCmd->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  EXPECT_EQ(window->FileExportPdfCmd->toolTip(), "Export PDF");
  EXPECT_FALSE(window->FileExportPdfCmd->icon().isNull());
  EXPECT_TRUE(window->ViewTitle->isChecked());
  EXPECT_TRUE(window->ViewToolBar->isChecked());
  EXPECT_TRUE(window->ViewStatusBar->isChecked());
  EXPECT_FALSE(window->ViewStayOnTop->isChecked());
}

TEST_F(WindowTest, ToolBarHoldsItsTwentyFourItemsInOrder) {
  QStringList names;
  // The names are taken from the widgets that the bar shows for its actions, not from the actions,
  // because the separators and boxes have names of their own. An action without a widget would be
  // left out of the list.
  for (QAction* a : window->StandardToolBar->actions())
    if (QWidget* w = window->StandardToolBar->widgetForAction(a)) names << w->objectName();
  EXPECT_EQ(names, (QStringList{"ToolButton1", "OpenButton", "SaveButton", "PrintButton", "ToolButton5",
                                "CutButton", "CopyButton", "PasteButton", "UndoButton", "ToolButton10",
                                "FontName", "ToolButton11", "FontSize", "UpDown1", "ToolButton2", "ColorBox",
                                "ToolButton3", "BoldButton", "ItalicButton", "UnderlineButton",
                                "ToolButton16", "LeftAlign", "CenterAlign", "RightAlign"}));
  EXPECT_EQ(window->FontName->toolTip(), "Font Name");
  EXPECT_EQ(window->FontName->statusTip(), "Select font name");
  EXPECT_EQ(window->FontSize->statusTip(), "Select font size");
  EXPECT_EQ(window->ColorBox->count(), 16);
  // The index counts from zero, so this is the ninth of the sixteen colours. Silver is also the
  // colour that the save test below uses for a marked word.
  EXPECT_EQ(window->ColorBox->itemText(8), "clSilver");
}

TEST_F(WindowTest, ToolBarItemsHaveTheirSizes) {
  // A height of -1 means that the height is not checked; the two rows that use it fix only a width
  // of 8.
  struct Row { const char* name; int width, height; };
  const Row rows[] = {
      {"ToolButton1", 23, 22}, {"BoldButton", 23, 22}, {"ToolButton5", 8, -1}, {"ToolButton10", 8, -1},
      {"FontName", 173, 21}, {"FontSize", 26, 22},  {"UpDown1", 15, 22},      {"ColorBox", 102, 22},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* w = window->StandardToolBar->findChild<QWidget*>(r.name);
    // Ends the test when no widget has the name, since the next lines use the pointer.
    ASSERT_TRUE(w);
    EXPECT_EQ(w->width(), r.width);
    if (r.height >= 0) {
      EXPECT_EQ(w->height(), r.height);
    }
  }
}

// A hint lies over the panels as a temporary message. An empty hint clears it, and the caret panel
// must still hold its text afterwards.
TEST_F(WindowTest, HintsShowInTheStatusBarAndGiveWayToThePanels) {
  window->ShowHint("Select font name");
  EXPECT_EQ(window->StatusBar->currentMessage(), "Select font name");
  window->ShowHint("");
  EXPECT_EQ(window->StatusBar->currentMessage(), "");
  EXPECT_EQ(panel(0), "Line:   1   Col:   1");
}

// Follows a list through the whole conversion: the notice, the layout of the sheet, the state of
// the new document and the format of its characters.
TEST_F(WindowTest, OpeningAWordListShowsTheNoticeAndTheSheetInBoldTwelvePointBlack) {
  // The name ends in .rtf, yet the content decides, and this is a list. The input gathers the edge
  // cases: an empty line, a word as wide as its column, an entry with a blank inside, blanks and a
  // tab around a word, and a last row that is not full.
  const QString file = write("list.rtf", "abate\naberrant\n\nabscond\ninternationalization\nad hoc\n  zeal\t\n"
                                         "verisimilitudinously\nx\n");
  DialogAnswers answers;
  answers.press("OK");
  window->OpenDocument(file);
  // Stops here if the notice did not show, because the next lines read the first entry.
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].title, "Tavelin 2.0");
  EXPECT_EQ(answers.seen()[0].text,
            "The word list text file will be transformed into rich text word list format.  Do not forget to "
            "save the new document!");
  // A row starts with nine characters, the number or blanks, followed by four cells of 20. The
  // empty third line keeps its cell, so 32 blanks follow "aberrant": 12 to fill its own cell and
  // 20 for the empty one. "internationalization" has exactly 20 letters and touches "ad hoc". The
  // fourth cell is not padded, while the lone "x" is filled up to 20.
  EXPECT_EQ(paragraphs(), (QStringList{
                              "   001   abate               aberrant                                abscond",
                              "         internationalizationad hoc              zeal                "
                              "verisimilitudinously",
                              "         x                   ",
                              ""}));
  // The sheet does not take the name of the list. It starts as an untitled, modified document, so
  // a plain save asks for a name instead of writing over the list.
  EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
  EXPECT_EQ(panel(1), "Modified");
  EXPECT_TRUE(window->Editor->Modified());
  EXPECT_TRUE(window->DocumentTouched());
  EXPECT_EQ(window->Editor->SelectionStart(), 0);
  // Every character is bold 12-point explicit black.
  for (QTextBlock b = window->Editor->document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      EXPECT_EQ(f.fontWeight(), QFont::Bold);
      EXPECT_EQ(f.fontPointSize(), 12);
      // The property has to be checked first: a format without a foreground also reports black as
      // its colour, so the next line alone could not tell explicit black from none.
      ASSERT_TRUE(f.hasProperty(QTextFormat::ForegroundBrush));
      EXPECT_EQ(f.foreground().color(), QColor(0, 0, 0));
    }
  EXPECT_EQ(window->Editor->DefaultAttributes().Size(), 12);
}

// The conversion must give the same sheet while the tool bar, with its font and size boxes, is not
// visible. Both words are filled up to 20 characters, as neither is in the fourth column.
TEST_F(WindowTest, OpeningWithTheToolBarHiddenStillConverts) {
  window->ViewToolBar->trigger();
  openWordList(write("w.txt", "one\ntwo\n"));
  EXPECT_EQ(paragraphs().first(), "   001   one                 two                 ");
}

TEST_F(WindowTest, ADocumentKeepsItsNameAndLoadsAsPlainTextWhenNotRtf) {
  // The blank in the first line keeps this from being taken as a word list, so no notice appears.
  // The text mixes the three line endings, \n, \r\n and \r, and each must end one paragraph.
  // Without a line end after "fourth" there is no empty paragraph at the end.
  const QString file = write("notes.txt", "two words\nsecond line\r\nthird\rfourth");
  window->OpenDocument(file);
  EXPECT_EQ(paragraphs(), (QStringList{"two words", "second line", "third", "fourth"}));
  EXPECT_EQ(window->windowTitle(), "notes.txt - Tavelin 2.0");
  EXPECT_EQ(window->DocumentName(), file);
  EXPECT_EQ(panel(1), "");
  EXPECT_FALSE(window->Editor->Modified());
}

TEST_F(WindowTest, RtfLoadsByContentWhateverTheExtension) {
  // The colour table opens with an empty entry, number 0, so \cf1 refers to the blue that follows
  // it.
  const QString file = write("doc.txt", "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue255;}plain {\\b bold} "
                                        "{\\cf1 blue}\\par second}");
  window->OpenDocument(file);
  EXPECT_EQ(paragraphs(), (QStringList{"plain bold blue", "second"}));
  QTextCursor c(window->Editor->document());
  // The format belongs to the character before the cursor. In "plain bold blue" the bold word
  // fills indexes 6 to 9 and the blue one 11 to 14, so positions 8 and 13 read indexes 7 and 12,
  // inside the words and away from their edges.
  c.setPosition(8);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  c.setPosition(13);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
}

// Content that opens with {\rtf is a document, also when its first two lines hold no blank.
TEST_F(WindowTest, RtfIsNeverAWordList) {
  struct Case { QString name; QByteArray bytes; QStringList text; };
  // Judged by their first two lines alone both contents would pass as lists: the first has no
  // blank at all, and the second has its first blank only after an empty second line.
  const Case cases[] = {
      {"one-line.rtf", "{\\rtf1foobar}", {"foobar"}},
      {"header.txt", "{\\rtf1\\ansi\\ansicpg1251\n\n{\\fonttbl{\\f0 Arial;}}\\f0 first\\par second}",
       {"first", "second"}},
  };
  for (const Case& c : cases) {
    const QString file = write(c.name, c.bytes);
    DialogAnswers answers;
    window->OpenDocument(file);
    // No answer is queued, because a document opens without the notice that a list brings.
    EXPECT_TRUE(answers.seen().empty()) << c.name.toStdString();
    EXPECT_EQ(paragraphs(), c.text);
    EXPECT_EQ(window->windowTitle(), c.name + " - Tavelin 2.0");
    EXPECT_FALSE(window->Editor->Modified());
  }
}

// A missing file and a folder must give the same message with the path in it, and neither the text
// nor the title may change.
TEST_F(WindowTest, FailedOpensReportTheirErrorAndLeaveTheDocument) {
  window->Editor->setPlainText("keep me");
  window->Editor->SetModified(false);
  struct Case { QString file; QString message; };
  const Case cases[] = {
      {path("missing.rtf"), "Cannot open file " + path("missing.rtf") + "."},
      {dir.path(), "Cannot open file " + dir.path() + "."},
  };
  for (const Case& c : cases) {
    DialogAnswers answers;
    answers.press("OK");
    // OpenDocument is called directly here, not through a command, so guarded stands around it and
    // the failure arrives as a message box that the queued OK closes.
    guarded(window.get(), [&] { window->OpenDocument(c.file); });
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Tavelin 2.0");
    EXPECT_EQ(answers.seen()[0].text, c.message);
    EXPECT_EQ(paragraphs(), QStringList{"keep me"});
    EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
  }
}

TEST_F(WindowTest, TheCommandLineFileOpensAtTheFirstShowingOnly) {
  const QString file = write("a.txt", "two words\n");
  // Two files are passed, and only the first may open. Both have a blank in their first line, so
  // no notice of a word list gets in the way.
  makeWindow({file, write("b.txt", "other file\n")});
  // Gives the event loop time to run, as the file may open only after the window has shown.
  QTest::qWait(50);
  EXPECT_EQ(paragraphs(), (QStringList{"two words", ""}));
  EXPECT_EQ(window->windowTitle(), "a.txt - Tavelin 2.0");
  window->hide();
  window->show();
  QTest::qWait(20);
  // If the second showing went on to the next argument, the title would now name b.txt.
  EXPECT_EQ(window->windowTitle(), "a.txt - Tavelin 2.0");

  // A path that does not exist and a folder are passed over at start-up, and the window stays
  // untitled. The test above shows that opening the same kinds of path through OpenDocument is an
  // error.
  for (const QString& ignored : {path("nothing-here.rtf"), dir.path()}) {
    makeWindow({ignored});
    QTest::qWait(30);
    EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
  }
}

// Two files are dropped at once. The first must open as a document under its own name, and the
// second must leave no trace.
TEST_F(WindowTest, ADroppedFileOpensAndIsNeverInsertedAsText) {
  const QString first = write("first.txt", "dropped text\n");
  // The events keep only a pointer to this data, so it has to outlive both of them.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(write("second.txt", "x y\n"))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The events go to the viewport, because that is the widget in a scroll area that receives
  // drags. Accepting the enter event matters in real use: without it no drop would follow.
  QApplication::sendEvent(window->Editor->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window->Editor->viewport(), &drop);
  EXPECT_EQ(paragraphs(), (QStringList{"dropped text", ""}));
  EXPECT_EQ(window->windowTitle(), "first.txt - Tavelin 2.0");
}

TEST_F(WindowTest, CutAndCopyFollowTheSelection) {
  window->Editor->setPlainText("some text");
  window->Editor->SetSelection(0, 0);
  // Lets pending events run before the commands are looked at, so that the test does not depend on
  // their state changing inside SetSelection itself.
  QApplication::processEvents();
  EXPECT_FALSE(window->EditCutCmd->isEnabled());
  EXPECT_FALSE(window->EditCopyCmd->isEnabled());
  window->Editor->SetSelection(0, 4);
  QApplication::processEvents();
  EXPECT_TRUE(window->EditCutCmd->isEnabled());
  EXPECT_TRUE(window->EditCopyCmd->isEnabled());
}

TEST_F(WindowTest, EscapeReleasedInTheEditorMinimizes) {
  // keyClick sends the press and the release. Shift is held to show that a modifier does not stop
  // Escape from minimizing.
  QTest::keyClick(window->Editor, Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_TRUE(window->isMinimized());
}

TEST_F(WindowTest, CaretPositionCountsLinesAndColumnsFromOne) {
  QString text;
  for (int i = 0; i < 1000; ++i) text += "line\n";
  window->Editor->setPlainText(text + "abc");
  window->Editor->SetSelection(1000 * 5 + 2, 0);
  EXPECT_EQ(panel(0), "Line: 1001   Col:   3");
  // A selection made from right to left reports its start.
  QTextCursor c = window->Editor->textCursor();
  c.setPosition(8);
  c.setPosition(6, QTextCursor::KeepAnchor);
  window->Editor->setTextCursor(c);
  EXPECT_EQ(panel(0), "Line:   2   Col:   2");
}

// The panel is 130 pixels wide and must grow when its text needs more, then shrink back, so that a
// long position is never cut off.
TEST_F(WindowTest, TheCaretPanelShowsAWholePositionInALongDocument) {
  QLabel* caret = window->findChild<QLabel*>("Panel0");
  ASSERT_NE(caret, nullptr);
  EXPECT_EQ(caret->width(), 130);
  window->Editor->setPlainText(QString("line\n").repeated(250000) + "abcdefghijklmnopqrstuvwxyz");
  window->Editor->SetSelection(250000 * 5 + 25, 0);
  ASSERT_EQ(panel(0), "Line: 250001   Col:  26");
  EXPECT_GE(caret->contentsRect().width(), caret->fontMetrics().horizontalAdvance(panel(0)));
  // Back at the start the panel has its own width again.
  window->Editor->SetSelection(0, 0);
  EXPECT_EQ(caret->width(), 130);
}

// ---- saving and the save-changes question ----

TEST_F(WindowTest, SaveAsWritesRtfThatReopensWithItsMarks) {
  openWordList(write("w.txt", "abate\nabscond\n"));
  // The row number and its blanks take positions 0 to 8, so "abate" lies from 9 up to 14, and only
  // this word turns silver.
  colorText(9, 14, QColor(192, 192, 192));

  const QString target = path("sheet.txt");  // RTF whatever the extension
  DialogAnswers answers;
  answers.chooseFile(target);
  // The sheet is untitled, so a plain save has to ask for a file, and the queued answer supplies
  // it.
  ASSERT_TRUE(window->FileSave());
  EXPECT_TRUE(read(target).startsWith("{\\rtf1"));
  EXPECT_EQ(window->windowTitle(), "sheet.txt - Tavelin 2.0");
  EXPECT_FALSE(window->Editor->Modified());

  // The file opens by its content as RTF. Position 10 then reads the first letter of the silver
  // word, and position 16 reads the padding after it, which was left black.
  window->OpenDocument(target);
  QTextCursor r(window->Editor->document());
  r.setPosition(10);
  EXPECT_EQ(r.charFormat().foreground().color(), QColor(192, 192, 192));
  r.setPosition(16);
  ASSERT_TRUE(r.charFormat().hasProperty(QTextFormat::ForegroundBrush));  // explicit black stays explicit
  EXPECT_EQ(r.charFormat().foreground().color(), QColor(0, 0, 0));
  EXPECT_EQ(r.charFormat().fontWeight(), QFont::Bold);
}

// Save As and Open each remember the folder, name and filter of their last confirmed use. The test
// notes what each dialog proposes before it answers it, and a cancelled dialog serves just to read
// the last proposal.
TEST_F(WindowTest, TheFileDialogsProposeTheLastFileChosenInThemInItsFolder) {
  struct Proposal {
    QString folder, name, filter;
  };
  // Notes what a file dialog proposes, then types `typed` into its name box under
  // `filter` and confirms; with nothing to type it is cancelled.
  auto note = [](DialogAnswers& answers, Proposal& seen, const QString& typed, const QString& filter) {
    // This runs later, when the dialog is open. The typed text and filter are therefore copied,
    // while `seen` is held by reference and must outlive the answers.
    answers.then([&seen, typed, filter](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      // ASSERT_TRUE leaves the function with a plain return, so it works in this lambda only
      // because the lambda returns nothing.
      ASSERT_TRUE(d);
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_TRUE(name);
      seen = {d->directory().absolutePath(), name->text(), d->selectedNameFilter()};
      if (typed.isEmpty()) {
        d->reject();
        return;
      }
      d->selectNameFilter(filter);
      name->setText(typed);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(d, "accept");
    });
  };
  // The tests run from the build tree, so the dialogs start in the documents folder, or home.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString programFolder = QFileInfo(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absoluteFilePath();
  QDir(dir.path()).mkdir("sheets");
  const QString folder = QFileInfo(path("sheets")).absoluteFilePath();
  const QString rtfFilter = "Rich Text Files (*.RTF)", textFilter = "Text Files (*.TXT)";
  const QString wordFilter = "Word List Files (*.TXT)";

  // Save As: a path typed without its extension is saved with it, and that file is proposed next.
  window->Editor->setPlainText("text");
  Proposal first, second, third;
  {
    // Answers are used in the order they were queued, one for each dialog. "sheet" becomes
    // sheet.rtf through the RTF filter, and "other.txt" has no folder, so it lands in the one the
    // second dialog proposes. The third dialog is cancelled, and so FileSaveAs returns false.
    DialogAnswers answers;
    note(answers, first, folder + "/sheet", rtfFilter);
    note(answers, second, "other.txt", textFilter);
    note(answers, third, {}, {});
    ASSERT_TRUE(window->FileSaveAs());
    ASSERT_TRUE(window->FileSaveAs());
    EXPECT_FALSE(window->FileSaveAs());
  }
  EXPECT_TRUE(QFileInfo::exists(folder + "/sheet.rtf"));
  EXPECT_TRUE(QFileInfo::exists(folder + "/other.txt"));
  EXPECT_EQ(first.folder, programFolder);
  EXPECT_EQ(first.name, "");
  EXPECT_EQ(first.filter, rtfFilter);
  EXPECT_EQ(second.folder, folder);
  EXPECT_EQ(second.name, "sheet.rtf");
  EXPECT_EQ(third.folder, folder);
  EXPECT_EQ(third.name, "other.txt");
  EXPECT_EQ(third.filter, textFilter);

  // Open: the same, with the filter of its last confirmed use.
  write("sheets/notes.txt", "one two\n");
  // A modified document would bring up the save-changes question first, and that would take the
  // answer meant for the file dialog.
  window->Editor->SetModified(false);
  {
    DialogAnswers answers;
    note(answers, first, folder + "/notes.txt", wordFilter);
    note(answers, second, {}, {});
    window->FileOpenCmd->trigger();
    window->FileOpenCmd->trigger();
    QApplication::processEvents();
  }
  // Choosing the word list filter does not force a conversion: "one two" has a blank in its first
  // line, so the file opens as a document and keeps its name.
  EXPECT_EQ(window->DocumentName(), folder + "/notes.txt");
  // Open still starts in the first folder although Save As has moved on to "sheets", so the two
  // dialogs do not share what they remember.
  EXPECT_EQ(first.folder, programFolder);
  EXPECT_EQ(second.folder, folder);
  EXPECT_EQ(second.name, "notes.txt");
  EXPECT_EQ(second.filter, wordFilter);
}

// A typed name that exists opens as it is, without an extension; the default
// extension is added only to a name that does not exist.
TEST_F(WindowTest, TheOpenDialogOpensAnExistingNameAsItIs) {
  // Both files hold RTF, so neither brings the notice of a word list, and the file dialog must be
  // the only one seen.
  write("words", "{\\rtf1 plain words}");
  write("sheet.rtf", "{\\rtf1 the sheet}");
  const std::pair<const char*, const char*> cases[] = {{"words", "words"}, {"sheet", "sheet.rtf"}};
  for (const auto& [typed, opened] : cases) {
    SCOPED_TRACE(typed);
    DialogAnswers answers;
    answers.chooseFile(path(typed));
    withDialogs(answers, [&] { window->FileOpenCmd->trigger(); });
    EXPECT_EQ(window->DocumentName(), path(opened));
    EXPECT_EQ(answers.seen().size(), 1u);  // no error box
  }
}

// The progress panel gives way in a narrow window and never widens it: a 300-pixel
// window of a sheet of 4,001 words keeps its width when the status bar comes back.
TEST_F(WindowTest, TheProgressPanelNeverWidensTheWindow) {
  openWordList(write("many.txt", QByteArray("abate\n").repeated(4001)));
  ASSERT_EQ(window->Panel3->text(), QString::fromUtf8("Known 0 \u00B7 Well known 0 \u00B7 Unmarked 4001"));
  // The window starts maximized and has to leave that state before a width of 300 can hold.
  window->showNormal();
  window->resize(300, 400);
  QApplication::processEvents();
  ASSERT_EQ(window->width(), 300);
  // The first trigger hides the status bar and the second shows it again, which makes the layout
  // ask once more for the room it needs.
  window->ViewStatusBar->trigger();
  window->ViewStatusBar->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(window->StatusBar->isVisible());
  EXPECT_EQ(window->width(), 300);
  // A layout can force a window up to its minimum size, so this must not exceed 300 even with the
  // long progress text.
  EXPECT_LE(window->minimumSizeHint().width(), 300);
}

// Answering No must end the whole command: FileSaveAs returns false, the bytes on the disk stay
// the same and the document still counts as modified.
TEST_F(WindowTest, SaveAsAsksBeforeOverwritingAndNoKeepsTheFile) {
  const QString target = write("old.rtf", "old bytes");
  window->Editor->setPlainText("new");
  window->Editor->document()->setModified(true);
  DialogAnswers answers;
  answers.chooseFile(target);
  answers.press("&No");
  EXPECT_FALSE(window->FileSaveAs());
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].title, "Confirm");
  EXPECT_EQ(answers.seen()[1].text, "OK to overwrite " + target);
  EXPECT_EQ(read(target), "old bytes");
  EXPECT_TRUE(window->Editor->Modified());
}

// New, Open and closing the window must each ask first, and Cancel must stop them before anything
// is lost. Only one dialog may be seen, so for Open the file dialog must not follow.
TEST_F(WindowTest, TheSaveChangesQuestionGuardsEveryWayOfLosingChanges) {
  // Changes made without a key (a paste, a mark) count too.
  struct Case { const char* name; std::function<void(TMainForm&)> command; };
  const QString other = write("other.txt", "other text\n");
  const Case cases[] = {
      {"new", [](TMainForm& w) { w.FileNewCmd->trigger(); }},
      {"open", [](TMainForm& w) { w.FileOpenCmd->trigger(); }},
      {"close", [](TMainForm& w) { w.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->Editor->setPlainText("unsaved work");
    // Set after the text, because replacing the whole text of a QTextEdit clears the modified
    // flag.
    window->Editor->document()->setModified(true);
    DialogAnswers answers;
    answers.press("Cancel");
    c.command(*window);
    QApplication::processEvents();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].title, "Confirm");
    EXPECT_EQ(answers.seen()[0].text, "Save changes to Untitled?");
    EXPECT_EQ(paragraphs(), QStringList{"unsaved work"});
    EXPECT_TRUE(window->isVisible());
  }
}

// Yes on an untitled document leads to Save As, so the two answers are used in turn. Cancelling
// the second must count as not saved and keep the window open with its text.
TEST_F(WindowTest, CancellingTheSaveAsFromTheQuestionCancelsTheClose) {
  window->Editor->setPlainText("unsaved work");
  window->Editor->document()->setModified(true);
  DialogAnswers answers;
  answers.press("&Yes");
  answers.cancelDialog();
  window->close();
  QApplication::processEvents();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(paragraphs(), QStringList{"unsaved work"});
}

TEST_F(WindowTest, NoDiscardsAndNewStartsUntitled) {
  const QString file = write("doc.txt", "a b\n");
  window->OpenDocument(file);
  // This edit makes the document modified, which is what brings up the question that No then
  // answers.
  window->Editor->insertPlainText("typed ");
  DialogAnswers answers;
  answers.press("&No");
  window->FileNewCmd->trigger();
  EXPECT_EQ(paragraphs(), QStringList{""});
  EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
  EXPECT_FALSE(window->Editor->Modified());
}

// A limit on the file size makes the write fail partway, as a full disk would. The old file must
// survive byte for byte, no other file may remain in the folder, and the document must still be
// modified so that it can be saved again.
TEST_F(WindowTest, AFullDiskLeavesTheOldFileWholeAndTheDocumentModified) {
  const QString target = write("marks.rtf", "{\\rtf1 the learner's old file}");
  const QByteArray before = read(target);
  window->OpenDocument(target);
  // The text has to be larger than the limit, or the save would succeed.
  setLargeUnsavedText();
  DialogAnswers answers;
  answers.press("OK");
  withSmallFileSizeLimit([this] { window->FileSaveCmd->trigger(); });

  ASSERT_EQ(answers.seen().size(), 1u);
  // The second part is the system's own wording of the error, after a blank line.
  EXPECT_EQ(answers.seen()[0].text, "Failed to Save Stream.\n\nFile too large");
  EXPECT_EQ(read(target), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"marks.rtf"});  // no temp file left
  EXPECT_TRUE(window->Editor->Modified());
  EXPECT_EQ(window->DocumentName(), target);
}

TEST_F(WindowTest, SavingRefusesTargetsThatAreNotRegularFiles) {
  window->Editor->setPlainText("text");
  QDir(dir.path()).mkdir("folder.rtf");
  // WriteDocument reports failure by throwing and shows nothing itself. The next test follows such
  // an error through to its box.
  EXPECT_THROW(window->WriteDocument(path("folder.rtf")), UserError);
  EXPECT_THROW(window->WriteDocument(path("no/such/folder/x.rtf")), UserError);
  EXPECT_TRUE(QFileInfo(path("folder.rtf")).isDir());
}

TEST_F(WindowTest, ASaveErrorDuringCloseIsShownAndTheWindowStaysOpen) {
  window->Editor->setPlainText("text");
  // A folder under the document's own name makes the save fail without a file dialog, since a
  // named document is saved straight to its path.
  QDir(dir.path()).mkdir("taken.rtf");
  window->SetDocumentName(path("taken.rtf"));
  window->Editor->document()->setModified(true);
  DialogAnswers answers;
  // Yes answers the question and OK closes the error box. A save that fails must stop the close
  // just as Cancel does, or the changes would be lost with the window.
  answers.press("&Yes");
  answers.press("OK");
  window->close();
  QApplication::processEvents();
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].text, "Cannot create file " + path("taken.rtf") + ".\n\nIs a directory");
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->Editor->Modified());
}
