#include "app/window/remain.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>

#include "app/window/accessible_texts.h"
#include "app/window/desktop_abilities.h"
#include "app/panels/definitions_panel.h"
#include "app/panels/elided_panel.h"
#include "app/panels/find_bar.h"
#include "app/panels/export_flashcards.h"
#include "app/panels/pronunciation.h"
#include "app/panels/word_review.h"
#include "app/document/document_bridge.h"
#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/files/dropped_content.h"
#include "app/files/file_dialog.h"
#include "app/files/file_watch.h"
#include "app/files/recovery_keeper.h"
#include "app/document/font_names.h"
#include "app/window/icons.h"
#include "app/files/load_progress.h"
#include "app/files/recent_sheets.h"
#include "app/output/pdf_export.h"
#include "app/output/printing.h"
#include "app/window/reabout.h"
#include "app/files/interrupted_saves.h"
#include "app/files/saving.h"
#include "app/common/translation.h"
#include "app/panels/export_words_dialog.h"
#include "app/window/wheel_focus.h"
#include "app/editor/view_zoom.h"
#include "app/editor/word_marking.h"
#include "core/files/document_load.h"
#include "core/files/file_read.h"
#include "core/text/int_text.h"
#include "core/files/io_errors.h"
#include "core/model/marking.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_list.h"

namespace tavelin {

namespace {

constexpr int kCaretPanelWidth = 130;

std::uint32_t systemTickCount() {
  using namespace std::chrono;
  return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct StandardColor {
  const char* name;
  ColorRef value;
};
const StandardColor kStandardColors[] = {
    {"clBlack", rgbColor(0, 0, 0)},         {"clMaroon", rgbColor(128, 0, 0)},
    {"clGreen", rgbColor(0, 128, 0)},       {"clOlive", rgbColor(128, 128, 0)},
    {"clNavy", rgbColor(0, 0, 128)},        {"clPurple", rgbColor(128, 0, 128)},
    {"clTeal", rgbColor(0, 128, 128)},      {"clGray", rgbColor(128, 128, 128)},
    {"clSilver", rgbColor(192, 192, 192)},  {"clRed", rgbColor(255, 0, 0)},
    {"clLime", rgbColor(0, 255, 0)},        {"clYellow", rgbColor(255, 255, 0)},
    {"clBlue", rgbColor(0, 0, 255)},        {"clFuchsia", rgbColor(255, 0, 255)},
    {"clAqua", rgbColor(0, 255, 255)},      {"clWhite", rgbColor(255, 255, 255)},
};

QColor toQColor(ColorRef c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

QIcon swatch(ColorRef c) {
  QPixmap pm(24, 14);
  pm.fill(toQColor(c));
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
  return QIcon(pm);
}

// Restores a flag on every way out, so a nested run cannot clear it early.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = saved_; }

 private:
  bool& flag_;
  bool saved_;
};

// An empty gap in the tool bar, or a gap with a vertical line.
QWidget* toolGap(const QString& name, bool divider) {
  auto* w = new QWidget;
  w->setObjectName(name);
  w->setFixedWidth(8);
  if (divider) {
    auto* line = new QFrame(w);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(3, 2, 2, 18);
  }
  return w;
}

}  // namespace

// ---- colour box ----

TColorBox::TColorBox(QWidget* parent) : QComboBox(parent) {
  setObjectName("ColorBox");
  for (const StandardColor& c : kStandardColors) addItem(swatch(c.value), c.name, QVariant::fromValue(c.value));
  setIconSize(QSize(24, 14));
  takeWheelOnlyWithFocus(this);
}

ColorRef TColorBox::Selected() const {
  return currentIndex() < 0 ? clNoColor : ColorRef(currentData().toUInt());
}

void TColorBox::SetSelected(ColorRef color) {
  int index = -1;
  for (int i = 0; i < count(); ++i)
    if (ColorRef(itemData(i).toUInt()) == color) index = i;
  setCurrentIndex(index);
}

void TColorBox::hidePopup() {
  QComboBox::hidePopup();
  // A pick from the list becomes the current entry only after the list has
  // closed, so the event waits until then.
  QTimer::singleShot(0, this, &TColorBox::closedUp);
}

// ---- construction ----

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), TickCount(systemTickCount), arguments_(arguments) {
  setObjectName("MainForm");
  setWindowIcon(programIcon());
  setAcceptDrops(true);

  Editor = new TRichEdit(this);
  // The find bar sits under the editor, above the status bar.
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Editor);
  FindBar = new TFindBar(Editor, central);
  column->addWidget(FindBar);
  setCentralWidget(central);
  connect(FindBar, &TFindBar::hintChanged, this, &TMainForm::ShowHint);
  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  ShowZoom();
  setAccessibleTexts(this);
  Definitions = new TDefinitionsPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, Definitions);
  // Qt's menu of bars and panels would show and hide them behind the View menu's back.
  setContextMenuPolicy(Qt::PreventContextMenu);
  Definitions->hide();
  connect(Definitions, &TDefinitionsPanel::closed, this, [this] {
    ViewDefinitions->setChecked(false);
    Definitions->saveState();
  });
  Pronouncer = new TPronouncer(this);
  Definitions->setPronouncer(Pronouncer);
  auto sayState = [this] {
    ViewSayWordCmd->setEnabled(Pronouncer->canSay());
    ViewSayWordCmd->setToolTip(Pronouncer->canSay() ? ViewSayWordCmd->statusTip() : Pronouncer->whyNot());
  };
  connect(Pronouncer, &TPronouncer::stateChanged, this, sayState);
  sayState();
  Review = new TWordReview(*Editor, *Definitions);
  Review->say = [this](const QString& word) { Pronouncer->say(word); };
  connect(Review, &TWordReview::message, this, &TMainForm::ShowHint);
  connect(Editor, &TRichEdit::documentReplaced, this, [this] {
    Review->abandon();
    Definitions->clear();
  });

  takeDoubleClicksAsMarkingDoes();
  dialogFolder_ = dialogStartFolder();
  Recent = new TRecentSheets(FileRecentMenu, nullptr, this);
  // A recent sheet opens as Open opens it: after the save question.
  connect(Recent, &TRecentSheets::chosen, this, [this](const QString& file) {
    run([this, file] {
      QuerySaveChanges();
      OpenDocument(file);
      ScrollEditorToTop();
    });
  });

  connect(Editor, &QTextEdit::selectionChanged, this, [this] { run([this] { SelectionChange(); }); });
  // A caret that moves with nothing selected is a selection change too, though Qt
  // reports it only as a move: the tool bar follows the caret.
  connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] {
    if (Editor->textCursor().hasSelection()) ShowCaretPosition();
    else run([this] { SelectionChange(); });
  });
  connect(Editor, &QTextEdit::textChanged, this, [this] { RichEditChange(); });
  connect(Editor, &TRichEdit::modifiedChanged, this, [this] { RichEditChange(); });
  connect(Editor, &TRichEdit::mouseReleased, this, [this] { run([this] { EditorMouseUp(); }); });
  connect(Editor, &TRichEdit::keyDown, this, [this] { EditorKeyDown(); });
  connect(Editor, &TRichEdit::keyUp, this, [this](int key) { run([this, key] { EditorKeyUp(key); }); });
  connect(Editor, &TRichEdit::fileDropped, this, [this](const QString& f) { DropFile(f); });
  connect(Editor, &QTextEdit::undoAvailable, this, &TMainForm::ActionList_EditUpdate);
  connect(Editor, &QTextEdit::redoAvailable, this, &TMainForm::ActionList_EditUpdate);
  connect(Editor, &QTextEdit::selectionChanged, this, &TMainForm::ActionList_EditUpdate);
  connect(Editor, &QTextEdit::textChanged, this, &TMainForm::ActionList_EditUpdate);
  connect(Editor, &QTextEdit::copyAvailable, this, &TMainForm::ActionList_EditUpdate);
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm::refreshPasteState);

  resize(795, 491);
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  setWindowState(Qt::WindowMaximized);
  FormCreate();
}

QFileDialog* TMainForm::makeOpenDialog() {
  openDialog_ = new TFileDialog(this, Texts::tr("Open Rich Text File or Word List Text File"), dialogFolder_);
  openDialog_->setObjectName("OpenDialog");
  openDialog_->setNameFilters({Texts::tr("Rich Text Files (*.RTF)"), Texts::tr("Word List Files (*.TXT)")});
  openDialog_->setOpenSuffix("rtf");
  openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
  openDialog_->setFileMode(QFileDialog::AnyFile);
  if (Recent) Recent->teach(openDialog_);
  return openDialog_;
}

QFileDialog* TMainForm::makeSaveDialog() {
  auto* d = new TFileDialog(this, Texts::tr("Save As Rich Text File"), dialogFolder_);
  d->setObjectName("SaveDialog");
  d->setNameFilters({Texts::tr("Rich Text Files (*.RTF)"), Texts::tr("Text Files (*.TXT)")});
  d->setDefaultSuffix("rtf");
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setFileMode(QFileDialog::AnyFile);
  // The program asks its own overwrite question.
  d->setOption(QFileDialog::DontConfirmOverwrite);
  return d;
}

QFileDialog* TMainForm::makePdfDialog() {
  auto* d = new QFileDialog(this, Texts::tr("Export as PDF"), dialogFolder_);
  d->setObjectName("PdfDialog");
  d->setNameFilters({Texts::tr("PDF Files (*.pdf)")});
  d->setDefaultSuffix("pdf");
  d->setAcceptMode(QFileDialog::AcceptSave);
  d->setFileMode(QFileDialog::AnyFile);
  d->setOption(QFileDialog::DontConfirmOverwrite);
  closeCompletionsWithDialog(d);
  return d;
}

TMainForm::~TMainForm() {
  // Children die after the editor; their last signals must not reach handlers that use it.
  for (QObject* o : std::initializer_list<QObject*>{ColorBox, FontName, FontSize, Editor, StandardToolBar})
    o->blockSignals(true);
}

void TMainForm::run(const std::function<void()>& handler) { guarded(this, handler); }

void TMainForm::createActions() {
  auto make = [this](const char* name, const QString& caption, const QString& hint,
                     const QKeySequence& key, int picture, void (TMainForm::*slot)()) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!hint.isEmpty()) {
      a->setStatusTip(hint);
      a->setToolTip(hint);
    }
    if (!key.isEmpty()) a->setShortcut(key);
    if (picture >= 0) a->setIcon(toolbarIcon(picture));
    if (slot) connect(a, &QAction::triggered, this, [this, slot] { run([this, slot] { (this->*slot)(); }); });
    return a;
  };
  FileNewCmd = make("FileNewCmd", Texts::tr("&New"), Texts::tr("Create a new file"), QKeySequence("Ctrl+N"), 0,
                    &TMainForm::FileNew);
  FileOpenCmd = make("FileOpenCmd", Texts::tr("&Open..."), Texts::tr("Open an existing file"), QKeySequence("Ctrl+O"),
                     1, &TMainForm::FileOpen);
  FileSaveCmd =
      make("FileSaveCmd", Texts::tr("&Save"), Texts::tr("Save current file"), QKeySequence("Ctrl+S"), 2, nullptr);
  connect(FileSaveCmd, &QAction::triggered, this, [this] { run([this] { FileSave(); }); });
  FilePrintCmd = make("FilePrintCmd", Texts::tr("&Print"), Texts::tr("Print current file"), QKeySequence("Ctrl+P"), 3,
                      &TMainForm::FilePrint);
  FileExitCmd = make("FileExitCmd", Texts::tr("E&xit"), Texts::tr("Exit this application"), QKeySequence("Alt+X"), -1,
                     &TMainForm::FileExit);
  FileSaveAsCmd = make("FileSaveAsCmd", Texts::tr("Save &As..."), Texts::tr("Save current file under a new name"), {},
                       -1, nullptr);
  connect(FileSaveAsCmd, &QAction::triggered, this, [this] { run([this] { FileSaveAs(); }); });
  FilePrintPreviewCmd = make("FilePrintPreviewCmd", Texts::tr("Print Pre&view..."),
                             Texts::tr("Show the pages as they will print"), {}, -1, &TMainForm::FilePrintPreview);
  FilePrintSetup = make("FilePrintSetup", Texts::tr("Print Set&up..."), Texts::tr("Print Setup"), {}, -1,
                        &TMainForm::FilePrintSetupExecute);
  FileExportPdfCmd = make("FileExportPdfCmd", Texts::tr("&Export as PDF..."), Texts::tr("Export PDF"),
                          QKeySequence("Ctrl+Shift+E"), 14, &TMainForm::FileExportPdf);
  FileExportPdfCmd->setStatusTip(Texts::tr("Save the document as a PDF file"));
  EditUndoCmd = make("EditUndoCmd", Texts::tr("&Undo"), Texts::tr("Undo the last action"), QKeySequence("Ctrl+Z"), 4,
                     &TMainForm::EditUndo);
  EditRedoCmd = make("EditRedoCmd", Texts::tr("&Redo"), Texts::tr("Redo the last undone action"),
                     QKeySequence("Ctrl+Y"), -1, &TMainForm::EditRedo);
  EditRedoCmd->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
  EditSelectAllCmd = make("EditSelectAllCmd", Texts::tr("Select &All"), Texts::tr("Select the whole document"),
                          QKeySequence("Ctrl+A"), -1, nullptr);
  connect(EditSelectAllCmd, &QAction::triggered, this, [this] { Editor->selectAll(); });
  EditFindCmd = make("EditFindCmd", Texts::tr("Fin&d..."), Texts::tr("Find a text in the document"),
                     QKeySequence("Ctrl+F"), -1, nullptr);
  EditFindNextCmd = make("EditFindNextCmd", Texts::tr("Find &Next"), Texts::tr("Find the next match"),
                         QKeySequence("Ctrl+G"), -1, nullptr);
  EditFindPreviousCmd = make("EditFindPreviousCmd", Texts::tr("Find Pre&vious"), Texts::tr("Find the previous match"),
                             QKeySequence("Ctrl+Shift+G"), -1, nullptr);
  connect(EditFindCmd, &QAction::triggered, this, [this] { FindBar->open(); });
  connect(EditFindNextCmd, &QAction::triggered, this, [this] { FindBar->findNext(); });
  connect(EditFindPreviousCmd, &QAction::triggered, this, [this] { FindBar->findPrevious(); });
  EditCutCmd = make("EditCutCmd", Texts::tr("Cu&t"), Texts::tr("Delete selected item"), QKeySequence("Ctrl+X"), 5,
                    &TMainForm::EditCut);
  EditCopyCmd = make("EditCopyCmd", Texts::tr("&Copy"), Texts::tr("Copy selected item to clipboard"),
                     QKeySequence("Ctrl+C"), 6, &TMainForm::EditCopy);
  EditPasteCmd = make("EditPasteCmd", Texts::tr("&Paste"), Texts::tr("Paste contents of clipboard"),
                      QKeySequence("Ctrl+V"), 7, &TMainForm::EditPaste);
  EditUseCBTFont = make("EditUseCBTFont", Texts::tr("Use C&BT Font"), {}, QKeySequence(Qt::Key_F6), -1,
                        &TMainForm::EditUseCBTFontExecute);
  ViewTitle = make("ViewTitle", Texts::tr("&Title"), {}, QKeySequence(Qt::Key_F2), -1, &TMainForm::ViewTitleExecute);
  ViewToolBar =
      make("ViewToolBar", Texts::tr("Tool &Bar"), {}, QKeySequence(Qt::Key_F3), -1, &TMainForm::ViewToolBarExecute);
  ViewStatusBar = make("ViewStatusBar", Texts::tr("&Status Bar"), {}, QKeySequence(Qt::Key_F4), -1,
                       &TMainForm::ViewStatusBarExecute);
  ViewStayOnTop = make("ViewStayOnTop", Texts::tr("Stay &On Top "), {}, QKeySequence(Qt::Key_F5), -1,
                       &TMainForm::ViewStayOnTopExecute);
  ViewDefinitions =
      make("ViewDefinitions", Texts::tr("&Definitions"), Texts::tr("Show the meaning of the word at the caret"),
           QKeySequence(Qt::Key_F8), -1, &TMainForm::ViewDefinitionsExecute);
  for (QAction* a : {ViewTitle, ViewToolBar, ViewStatusBar, ViewStayOnTop, ViewDefinitions}) a->setCheckable(true);
  // Ctrl+Shift+S is Save As elsewhere; Ctrl+Shift+Y is no common command's.
  ViewSayWordCmd = make("ViewSayWordCmd", Texts::tr("Sa&y Word"), Texts::tr("Say the word at the caret aloud"),
                        QKeySequence("Ctrl+Shift+Y"), -1, &TMainForm::ViewSayWord);
  ViewTitle->setChecked(true);
  ViewToolBar->setChecked(true);
  ViewStatusBar->setChecked(true);
  TViewZoom& zoom = Editor->zoom();
  ViewZoomIn = make("ViewZoomIn", Texts::tr("Zoom &In"), {}, {}, -1, nullptr);
  ViewZoomIn->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  ViewZoomOut = make("ViewZoomOut", Texts::tr("Zoom O&ut"), {}, QKeySequence("Ctrl+-"), -1, nullptr);
  ViewActualSize = make("ViewActualSize", Texts::tr("&Actual Size"), {}, QKeySequence("Ctrl+0"), -1, nullptr);
  ViewFitRows = make("ViewFitRows", Texts::tr("&Fit Rows to Width"), {}, {}, -1, nullptr);
  ViewFitRows->setCheckable(true);
  ViewFitRows->setChecked(zoom.fitRows());
  connect(ViewZoomIn, &QAction::triggered, &zoom, &TViewZoom::zoomIn);
  connect(ViewZoomOut, &QAction::triggered, &zoom, &TViewZoom::zoomOut);
  connect(ViewActualSize, &QAction::triggered, &zoom, &TViewZoom::actualSize);
  connect(ViewFitRows, &QAction::toggled, &zoom, &TViewZoom::setFitRows);
  miEditFont = make("miEditFont", Texts::tr("&Font..."), {}, {}, -1, &TMainForm::SelectFont);
  FileExportWordsCmd =
      make("FileExportWordsCmd", Texts::tr("Export &Words..."), {}, {}, -1, &TMainForm::FileExportWords);
  FileExportFlashcardsCmd = make("FileExportFlashcardsCmd", Texts::tr("Export F&lashcards..."), {}, {}, -1,
                                 &TMainForm::FileExportFlashcards);
  FileNewSheetFromUnmarkedCmd = make("FileNewSheetFromUnmarkedCmd", Texts::tr("New S&heet from Unmarked Words"), {},
                                     {}, -1, &TMainForm::FileNewSheetFromUnmarked);
  EditMarkWordCmd =
      make("EditMarkWordCmd", Texts::tr("&Mark Word"), {}, QKeySequence(Qt::Key_F7), -1, &TMainForm::EditMarkWord);
  EditClearMarksCmd = make("EditClearMarksCmd", Texts::tr("C&lear Marks"), {}, {}, -1, &TMainForm::EditClearMarks);
  EditReviewWordsCmd = make("EditReviewWordsCmd", Texts::tr("Review &Words"),
                            Texts::tr("Test yourself on the words with their meaning hidden"),
                            QKeySequence(Qt::Key_F9), -1, &TMainForm::EditReviewWords);
  HelpAboutItem = make("HelpAboutItem", Texts::tr("&About..."), Texts::tr("Show program information"),
                       QKeySequence(Qt::Key_F1), -1, &TMainForm::HelpAbout);

  BoldButton = make("BoldButton", Texts::tr("&Bold"), Texts::tr("Bold"), QKeySequence("Ctrl+B"), 8,
                    &TMainForm::BoldButtonClick);
  ItalicButton = make("ItalicButton", Texts::tr("&Italic"), Texts::tr("Italic"), QKeySequence("Ctrl+I"), 9,
                      &TMainForm::ItalicButtonClick);
  UnderlineButton = make("UnderlineButton", Texts::tr("&Underline"), Texts::tr("Underline"), QKeySequence("Ctrl+U"),
                         10, &TMainForm::UnderlineButtonClick);
  for (QAction* a : {BoldButton, ItalicButton, UnderlineButton}) a->setCheckable(true);
  LeftAlign = make("LeftAlign", Texts::tr("Align &Left"), Texts::tr("Align Left"), QKeySequence("Ctrl+L"), 11, nullptr);
  CenterAlign = make("CenterAlign", Texts::tr("C&enter"), Texts::tr("Center"), QKeySequence("Ctrl+E"), 12, nullptr);
  RightAlign =
      make("RightAlign", Texts::tr("Align &Right"), Texts::tr("Align Right"), QKeySequence("Ctrl+R"), 13, nullptr);
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  const std::pair<QAction*, int> aligns[] = {{LeftAlign, 0}, {CenterAlign, 2}, {RightAlign, 1}};
  for (auto [a, tag] : aligns) {
    a->setCheckable(true);
    a->setData(tag);
    group->addAction(a);
    connect(a, &QAction::triggered, this, [this, tag = tag] { run([this, tag] { AlignButtonClick(tag); }); });
  }
  // Every command works wherever the focus is in the window.
  for (QAction* a : findChildren<QAction*>()) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
}

void TMainForm::createMenus() {
  QMenuBar* bar = menuBar();
  FileMenu = bar->addMenu(Texts::tr("&File"));
  FileMenu->setObjectName("FileMenu");
  FileMenu->menuAction()->setStatusTip(Texts::tr("File"));
  FileMenu->addActions({FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd, FileExportWordsCmd,
                        FileExportFlashcardsCmd, FileNewSheetFromUnmarkedCmd});
  FileRecentMenu = FileMenu->addMenu(Texts::tr("&Recent Sheets"));
  FileRecentMenu->setObjectName("FileRecentMenu");
  FileMenu->addSeparator()->setObjectName("N1");
  FileMenu->addActions({FilePrintSetup, FilePrintPreviewCmd, FileExportPdfCmd, FilePrintCmd});
  FileMenu->addSeparator()->setObjectName("N4");
  FileMenu->addAction(FileExitCmd);

  View_MI = bar->addMenu(Texts::tr("&View"));
  View_MI->setObjectName("View_MI");
  View_MI->addActions({ViewTitle, ViewToolBar, ViewStatusBar});
  View_MI->addSeparator()->setObjectName("N3");
  View_MI->addActions({ViewStayOnTop, ViewDefinitions, ViewSayWordCmd});
  View_MI->addSeparator()->setObjectName("N10");
  View_MI->addActions({ViewZoomIn, ViewZoomOut, ViewActualSize, ViewFitRows});

  EditMenu = bar->addMenu(Texts::tr("&Edit"));
  EditMenu->setObjectName("EditMenu");
  EditMenu->addActions({EditUndoCmd, EditRedoCmd});
  EditMenu->addSeparator()->setObjectName("N2");
  EditMenu->addActions({EditCutCmd, EditCopyCmd, EditPasteCmd, EditSelectAllCmd});
  EditMenu->addSeparator()->setObjectName("N7");
  EditMenu->addActions({EditFindCmd, EditFindNextCmd, EditFindPreviousCmd});
  EditMenu->addSeparator()->setObjectName("N5");
  EditMenu->addActions({miEditFont, EditUseCBTFont});
  EditMenu->addSeparator()->setObjectName("N6");
  EditMenu->addActions({EditMarkWordCmd, EditClearMarksCmd, EditReviewWordsCmd});
  connect(EditMenu, &QMenu::aboutToShow, this, &TMainForm::refreshPasteState);

  FormatMenu = bar->addMenu(Texts::tr("F&ormat"));
  FormatMenu->setObjectName("FormatMenu");
  FormatMenu->addActions({BoldButton, ItalicButton, UnderlineButton});
  FormatMenu->addSeparator()->setObjectName("N8");
  FormatMenu->addActions({LeftAlign, CenterAlign, RightAlign});

  HelpMenu = bar->addMenu(Texts::tr("&Help"));
  HelpMenu->setObjectName("HelpMenu");
  HelpMenu->addAction(HelpAboutItem);
}

void TMainForm::createToolBar() {
  StandardToolBar = new QToolBar(this);
  StandardToolBar->setObjectName("StandardToolBar");
  StandardToolBar->setMovable(false);
  StandardToolBar->setFloatable(false);
  StandardToolBar->setIconSize(QSize(16, 16));
  StandardToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  StandardToolBar->toggleViewAction()->setVisible(false);
  addToolBar(Qt::TopToolBarArea, StandardToolBar);

  auto button = [this](QAction* a, const char* name) {
    StandardToolBar->addAction(a);
    if (QWidget* w = StandardToolBar->widgetForAction(a)) {
      w->setObjectName(name);
      w->setFixedSize(23, 22);
    }
  };
  button(FileNewCmd, "ToolButton1");
  button(FileOpenCmd, "OpenButton");
  button(FileSaveCmd, "SaveButton");
  button(FilePrintCmd, "PrintButton");
  StandardToolBar->addWidget(toolGap("ToolButton5", true));
  button(EditCutCmd, "CutButton");
  button(EditCopyCmd, "CopyButton");
  button(EditPasteCmd, "PasteButton");
  button(EditUndoCmd, "UndoButton");
  StandardToolBar->addWidget(toolGap("ToolButton10", false));

  FontName = new QComboBox;
  FontName->setObjectName("FontName");
  FontName->setEditable(true);
  FontName->setInsertPolicy(QComboBox::NoInsert);
  FontName->setMaxVisibleItems(10);
  FontName->setFixedSize(173, 21);
  FontName->setToolTip(Texts::tr("Font Name"));
  FontName->setStatusTip(Texts::tr("Select font name"));
  takeWheelOnlyWithFocus(FontName);
  StandardToolBar->addWidget(FontName);
  connect(FontName, &QComboBox::currentIndexChanged, this, [this] { run([this] { FontNameChange(); }); });
  connect(FontName, &QComboBox::editTextChanged, this, [this] { run([this] { FontNameChange(); }); });
  StandardToolBar->addWidget(toolGap("ToolButton11", false));

  FontSize = new QLineEdit("0");
  FontSize->setObjectName("FontSize");
  FontSize->setFixedSize(26, 22);
  FontSize->setToolTip(Texts::tr("Font Size"));
  FontSize->setStatusTip(Texts::tr("Select font size"));
  FontSize->installEventFilter(this);
  StandardToolBar->addWidget(FontSize);
  connect(FontSize, &QLineEdit::textChanged, this, [this] { run([this] { FontSizeChange(); }); });

  UpDown1 = new QWidget;
  UpDown1->setObjectName("UpDown1");
  UpDown1->setFixedSize(15, 22);
  auto* upDownLayout = new QVBoxLayout(UpDown1);
  upDownLayout->setContentsMargins(0, 0, 0, 0);
  upDownLayout->setSpacing(0);
  for (int delta : {+1, -1}) {
    auto* arrow = new QToolButton(UpDown1);
    arrow->setObjectName(delta > 0 ? "UpDown1Up" : "UpDown1Down");
    arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
    arrow->setFixedSize(15, 11);
    arrow->setAutoRepeat(true);
    upDownLayout->addWidget(arrow);
    connect(arrow, &QToolButton::clicked, this, [this, delta] { stepFontSize(delta); });
  }
  StandardToolBar->addWidget(UpDown1);
  StandardToolBar->addWidget(toolGap("ToolButton2", false));

  ColorBox = new TColorBox;
  ColorBox->setFixedSize(102, 22);
  ColorBox->setToolTip(Texts::tr("Font Color"));
  ColorBox->setStatusTip(Texts::tr("Font Color"));
  StandardToolBar->addWidget(ColorBox);
  connect(ColorBox, &TColorBox::closedUp, this, [this] { run([this] { ColorBoxCloseUp(); }); });
  StandardToolBar->addWidget(toolGap("ToolButton3", false));

  button(BoldButton, "BoldButton");
  button(ItalicButton, "ItalicButton");
  button(UnderlineButton, "UnderlineButton");
  StandardToolBar->addWidget(toolGap("ToolButton16", true));
  button(LeftAlign, "LeftAlign");
  button(CenterAlign, "CenterAlign");
  button(RightAlign, "RightAlign");
}

void TMainForm::createStatusBar() {
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  setStatusBar(StatusBar);
  Panel0 = new QLabel;
  Panel0->setObjectName("Panel0");
  Panel0->setFixedWidth(kCaretPanelWidth);
  Panel0->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Panel1 = new QLabel;
  Panel1->setObjectName("Panel1");
  Panel1->setFixedWidth(60);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel2 = new QLabel;
  Panel2->setObjectName("Panel2");
  StatusBar->addWidget(Panel0);
  StatusBar->addWidget(Panel1);
  StatusBar->addWidget(Panel2, 1);
  auto* progressPanel = new TElidedPanel;
  Panel3 = progressPanel;
  Panel3->setObjectName("Panel3");
  Panel3->setContentsMargins(6, 0, 6, 0);
  StatusBar->addWidget(Panel3);
  // Gives way in a narrow window, as the progress panel does.
  ZoomPanel = new TElidedPanel;
  ZoomPanel->setObjectName("ZoomPanel");
  StatusBar->addWidget(ZoomPanel);
  connect(&Editor->zoom(), &TViewZoom::changed, this, &TMainForm::ShowZoom);
  progress_ = new WordProgress(this);
  connect(progress_, &WordProgress::countsChanged, this,
          [this, progressPanel] { progressPanel->setPanelText(progressText(progress_->counts())); });
  connect(Editor, &TRichEdit::documentReplaced, this, [this] { progress_->attach(Editor->document()); });
  progress_->attach(Editor->document());
  recovery_ = new RecoveryKeeper(this);
  connect(Editor, &TRichEdit::documentReplaced, this, [this] { recovery_->attach(Editor->document()); });
  recovery_->attach(Editor->document());
  connect(recovery_, &RecoveryKeeper::failed, this, &TMainForm::ShowHint);
  watch_ = new FileWatch(this);
  connect(watch_, &FileWatch::changed, this, [this] { run([this] { FileChangedOutside(); }); });
  // A file removed under the window is saved again from the window's text.
  connect(watch_, &FileWatch::gone, this, [this] { Editor->SetModified(true); });
}

void TMainForm::FormCreate() {
  FDocumentTouched = false;
  SetDocumentName(Texts::tr(kUntitled));
  // The platform's face by the family it stands for: an alias such as "Sans Serif"
  // is in no font list, and other programs find no face of that name in a saved file.
  const QString face = realFamily(QApplication::font());
  QFont editorFont = Editor->font();
  editorFont.setFamily(face);
  Editor->setFont(editorFont);
  FillFontNames();
  SelectionChange();
  // The default attributes: the platform's face at 8 points, in explicit black
  // so that typed and converted text enters the marking cycle.
  QTextCharFormat f;
  f.setFontFamilies(QStringList{face});
  f.setFontPointSize(8);
  f.setForeground(QColor(0, 0, 0));
  Editor->setDefaultFormat(f);
  Editor->SetModified(false);
  refreshPasteState();
}

void TMainForm::FillFontNames() {
  const QSignalBlocker block(FontName);
  FontName->clear();
  FontName->addItems(fontFamilyNames());
  FontName->setCurrentIndex(-1);
}

// ---- window events ----

bool TMainForm::event(QEvent* e) {
  if (e->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  if (e->type() == QEvent::WindowStateChange && toolFrameOnRestore_ && !isMinimized()) {
    // Minimized as a normal window (Esc), restored: the small caption again.
    toolFrameOnRestore_ = false;
    QTimer::singleShot(0, this, [this] { applyFrame(Frame::SizeToolWin, stayOnTop_); });
  }
  return QMainWindow::event(e);
}

void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  ShowCaretPosition();
  RichEditChange();
  Editor->setFocus();
  if (!firstShow_) return;
  firstShow_ = false;
  ViewDefinitions->setChecked(Definitions->restoreState(*this));
  followCaret();
  const QString first = arguments_.isEmpty() ? QString() : arguments_.first();
  const bool openFirst = !first.isEmpty() && isRegularFile(first.toStdString());
  // After the window is on screen, so the questions, notice and error boxes have it as
  // their parent: a save that was interrupted is put right first, then unsaved work is
  // offered back, and only then does a file open.
  QTimer::singleShot(0, this, [this, first, openFirst] {
    run([this] { offerInterruptedSaves(this); });
    if (offerRecovery_) run([this] { RecoverDocuments(); });
    if (openFirst) run([this, first] { OpenDocument(first); });
  });
}

void TMainForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  run([this] { SelectionChange(); });
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery()) {
    recovery_->drop();
    noteRecent(Panel3->text());
    Definitions->saveState();
    e->accept();
  } else {
    e->ignore();
  }
}

bool TMainForm::FormCloseQuery() {
  try {
    QuerySaveChanges();
    return true;
  } catch (const SilentAbort&) {
    return false;
  } catch (const UserError& err) {
    // A failed save keeps the window open, and says why.
    showErrorReport(this, err.text(), err.reason());
    return false;
  } catch (const std::exception& err) {
    showErrorReport(this, QString::fromUtf8(err.what()));
    return false;
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* e) {
  if (!firstDroppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* e) {
  const QString file = firstDroppedFile(e->mimeData());
  if (file.isEmpty()) return;
  e->acceptProposedAction();
  DropFile(file);
}

void TMainForm::DropFile(const QString& fileName) {
  run([this, fileName] {
    QuerySaveChanges();
    OpenDocument(fileName);
  });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FontSize && e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      stepFontSize(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---- caption and status bar ----

void TMainForm::SetDocumentName(const QString& name) {
  FDocumentName = name;
  setWindowTitle(QString("%1 - %2").arg(QFileInfo(name).fileName(), kAppTitle));
}

void TMainForm::ShowModifiedState(bool modified) { Panel1->setText(modified ? Texts::tr(kModified) : QString()); }

void TMainForm::ShowZoom() {
  const int shown = Editor->zoom().shownPercent();
  static_cast<TElidedPanel*>(ZoomPanel)->setPanelText(Texts::tr(kZoomShown).arg(shown));
  ZoomPanel->setVisible(shown != 100);
  // The caret's line counts the rows as they are now shown.
  ShowCaretPosition();
}

void TMainForm::RichEditChange() { ShowModifiedState(Editor->Modified()); }

void TMainForm::ShowCaretPosition() {
  const int s = Editor->SelectionStart();
  const int line = Editor->lineFromChar(s);
  const int col = s - Editor->lineIndex(line);
  const QString text = QString::asprintf(Texts::tr(kCaretPosition).toUtf8().constData(), line + 1, col + 1);
  Panel0->setText(text);
  // 130 pixels hold the position up to five-digit lines; a longer document's
  // widens the panel rather than losing its column.
  const int needed = Panel0->fontMetrics().horizontalAdvance(text) + 2 * Panel0->margin() + 4;
  Panel0->setFixedWidth(std::max(kCaretPanelWidth, needed));
}

void TMainForm::ShowHint(const QString& hint) {
  if (!hint.isEmpty()) StatusBar->showMessage(hint);
  else StatusBar->clearMessage();
}

// ---- opening ----

std::string TMainForm::readDocumentBytes(const QString& fileName, FileIdentity* identity) {
  const std::string path = fileName.toStdString();
  if (!isRegularFile(path)) throw UserError(formatMessage(Texts::tr(kCannotOpenFile), fileName));
  FileReadResult r = readWholeFile(path, kMaxDocumentBytes);
  // The system's reasons are tavelin-sheet's texts too, translated there.
  if (r.error) throw UserError(QCoreApplication::translate("tavelin-sheet", ioErrorText(r.error).c_str()));
  if (identity) *identity = r.identity;
  return std::move(r.bytes);
}

bool TMainForm::IsWordListFile(const QString& fileName) {
  if (!isRegularFile(fileName.toStdString())) return false;
  return isWordListContent(readDocumentBytes(fileName));
}

void TMainForm::OpenDocument(const QString& fileName) {
  try {
    openDocument(fileName);
  } catch (...) {
    Editor->setFocus();  // a refused or failed load leaves typing to the editor
    throw;
  }
}

void TMainForm::noteRecent(const QString& counts) {
  if (!documentFile().isEmpty()) Recent->note(FDocumentName, counts);
}

void TMainForm::openDocument(const QString& fileName) {
  noteRecent(Panel3->text());  // the counts of the sheet being left
  // The file is read once; the word-list test and the load both work on these bytes.
  std::string bytes;
  FileIdentity identity;
  const bool exists = isRegularFile(fileName.toStdString());
  if (exists) bytes = readDocumentBytes(fileName, &identity);
  if (exists && isWordListContent(bytes)) {
    withinEditorLimits(fileName, [&] { openAsWordList(bytes); });
  } else {
    if (!exists) throw UserError(formatMessage(Texts::tr(kCannotOpenFile), fileName));
    withinEditorLimits(fileName, [&] { loadDocument(bytes); });
    SetDocumentName(fileName);
    noteRecent({});
    FDiskIdentity = identity;
    noteDocumentFile(fileName);
    Editor->setFocus();
    Editor->SetModified(false);
    ShowModifiedState(false);
  }
  FDocumentTouched = true;
  // The new caret usually sits where the old one was, at the start, which the
  // editor does not report as a change; the tool bar follows it all the same.
  SelectionChange();
}

// The sheet of a word list, as a new untitled document, after the notice.
void TMainForm::openAsWordList(const std::string& bytes, const QString& face) {
  // With the tool bar hidden there is no font box to move to; the open goes on.
  if (StandardToolBar->isVisible()) FontName->setFocus();
  noteRecent(Panel3->text());
  showNotice(this, Texts::tr(kWordListNotice));
  try {
    convertWordListBytes(bytes, face);
  } catch (...) {
    Editor->setFocus();  // a cancelled or refused conversion leaves the window as it was
    throw;
  }
  Editor->SetSelection(0, 0);
  SetDocumentName(Texts::tr(kUntitled));
  FDiskIdentity = {};
  noteDocumentFile({});
  Editor->setFocus();
  Editor->SetModified(true);
  ShowModifiedState(true);
}

void TMainForm::ConvertWordList(const QString& fileName) {
  const std::string bytes = readDocumentBytes(fileName);
  withinEditorLimits(fileName, [&] { convertWordListBytes(bytes); });
}

void TMainForm::convertWordListBytes(const std::string& bytes, const QString& face) {
  QTextCharFormat f = Editor->defaultFormat();
  if (!face.isEmpty()) f.setFontFamilies(QStringList{face});
  f.setFontPointSize(12);
  f.setFontWeight(QFont::Bold);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  f.setFontStrikeOut(false);
  // The sheet is built completely before it replaces what the editor holds,
  // so a failure or a cancel leaves the document as it was.
  std::unique_ptr<QTextDocument> doc(Editor->newDocument());
  {
    LoadProgress progress(this, bytes.size());
    fillWithLines(
        *doc,
        [&](const auto& line) {
          forEachStudySheetRow(bytes, line, [&progress](double part) { progress.reachedPart(part); });
        },
        f, true, EditorLimits::forInput(bytes.size()));
  }
  Editor->replaceDocument(doc.release());
  Editor->setDefaultFormat(f);
}

void TMainForm::loadDocument(const std::string& bytes) {
  std::unique_ptr<QTextDocument> doc(Editor->newDocument());
  try {
    LoadProgress progress(this, bytes.size());
    const EditorLimits limits = EditorLimits::forInput(bytes.size());
    refuseManyParagraphsEarly(bytes, limits, progress);
    LoadedDocument loaded;
    {
      // The reader fills the editor's document as it goes, without a whole model in between.
      TextDocumentFiller fill(*doc, limits);
      ProgressSink sink(fill, progress);
      loaded = loadDocumentBytes(bytes, sink);
    }
    if (!loaded.rtf)
      fillWithLines(*doc, linesWithProgress(loaded.lines, progress), Editor->defaultFormat(), false, limits);
    keepDroppedContent(*doc, loaded.read.dropped);
  } catch (const std::exception&) {
    throw UserError(Texts::tr(kFailedToLoad));
  }
  Editor->replaceDocument(doc.release());
}

void TMainForm::ScrollEditorToTop() {
  Editor->SetSelection(0, 0);
  Editor->verticalScrollBar()->setValue(0);
  Editor->setFocus();
}

void TMainForm::FileOpen() {
  QuerySaveChanges();
  if (OpenDialog->exec() == QDialog::Accepted && !OpenDialog->selectedFiles().isEmpty()) {
    OpenDocument(openDialog_->chosenFile());
    Editor->setReadOnly(false);
  }
  ScrollEditorToTop();
}

// ---- saving ----

void TMainForm::QuerySaveChanges() {
  // Every unsaved change is guarded, whatever made it.
  if (!Editor->Modified()) return;
  switch (confirmYesNoCancel(this, formatMessage(Texts::tr(kSaveChanges), FDocumentName))) {
    case Answer::Yes:
      // A save that does not happen cancels the command: nothing is discarded.
      if (!FileSave()) throw SilentAbort{};
      return;
    case Answer::No:
      recovery_->drop();
      return;
    case Answer::Cancel:
      throw SilentAbort{};
  }
}

void TMainForm::FileNew() {
  QuerySaveChanges();
  noteRecent(Panel3->text());
  SetDocumentName(Texts::tr(kUntitled));
  FDiskIdentity = {};
  noteDocumentFile({});
  Editor->Clear();
  Editor->SetModified(false);
  ShowModifiedState(false);
  SelectionChange();  // as after opening
}

QString TMainForm::documentFile() const { return FDocumentName == Texts::tr(kUntitled) ? QString() : FDocumentName; }

bool TMainForm::FileSave() {
  if (documentFile().isEmpty()) return FileSaveAs();
  if (!mayOverwrite(this, FDocumentName, FDiskIdentity)) return false;
  switch (askBeforeDropping(this, *Editor->document(), FDocumentName)) {
    case SaveChoice::Save: break;
    case SaveChoice::SaveAs: return FileSaveAs();
    case SaveChoice::Cancel: return false;
  }
  WriteDocument(FDocumentName);
  noteRecent(Panel3->text());
  Editor->SetModified(false);
  ShowModifiedState(false);
  return true;
}

bool TMainForm::FileSaveAs() {
  if (SaveDialog->exec() != QDialog::Accepted || SaveDialog->selectedFiles().isEmpty()) return false;
  const QString name = SaveDialog->selectedFiles().first();
  if (QFileInfo::exists(name) && confirmYesNoCancel(this, formatMessage(Texts::tr(kOverwrite), name)) != Answer::Yes) return false;
  // Saved as its own file again, the document removes what that file holds as a Save would.
  if (!documentFile().isEmpty() &&
      namesSameFile(QFile::encodeName(name).toStdString(), QFile::encodeName(documentFile()).toStdString())) {
    switch (askBeforeDropping(this, *Editor->document(), name)) {
      case SaveChoice::Save: break;
      case SaveChoice::SaveAs: return FileSaveAs();
      case SaveChoice::Cancel: return false;
    }
  }
  WriteDocument(name);
  SetDocumentName(name);
  noteRecent(Panel3->text());
  Editor->SetModified(false);
  ShowModifiedState(false);
  return true;
}

void TMainForm::WriteDocument(const QString& fileName) {
  FDiskIdentity = writeDocumentFile(fileName, writeRtf(documentFromText(*Editor->document())));
  // The file written holds what the document does, so a later save removes nothing.
  forgetDroppedContent(*Editor->document());
  noteDocumentFile(fileName);
}

void TMainForm::noteDocumentFile(const QString& fileName) {
  recovery_->setFile(fileName, FDiskIdentity);
  watch_->follow(fileName, FDiskIdentity);
}

void TMainForm::RecoverDocuments() {
  // The first copy takes this window unless a file named to it comes; each other copy gets one of its own.
  bool here = arguments_.isEmpty();
  offerRecoveryCopies(this, [this, &here](const RecoveredCopy& copy) {
    TMainForm* window = here ? this : new TMainForm;
    here = false;
    if (window == this) return OpenRecovered(copy);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    try {
      window->OpenRecovered(copy);
    } catch (...) {
      window->close();
      throw;
    }
  });
}

void TMainForm::OpenRecovered(const RecoveredCopy& copy) {
  const QString name = copy.fileName.isEmpty() ? Texts::tr(kUntitled) : copy.fileName;
  withinEditorLimits(name, [&] { loadDocument(copy.bytes); });
  // The copy holds only what Tavelin keeps; its file may hold more, which a save over it
  // would remove: the question before that save comes as for the file itself.
  if (!copy.fileName.isEmpty()) {
    const FileReadResult original = readWholeFile(copy.fileName.toStdString(), kMaxDocumentBytes);
    if (!original.error) keepDroppedContent(*Editor->document(), droppedContentOf(original.bytes));
  }
  SetDocumentName(name);
  // Save writes to the document's own file, and asks first when that file moved on since.
  FDiskIdentity = copy.identity;
  noteDocumentFile(copy.fileName);
  Editor->SetModified(true);
  ShowModifiedState(true);
  FDocumentTouched = true;
  // This window's own copy is on disk before the old one goes.
  recovery_->keepNow();
  SelectionChange();
}

void TMainForm::FileChangedOutside() {
  if (Editor->Modified() && !confirmYesOrNo(this, formatMessage(Texts::tr(kChangedOutside), FDocumentName))) return;
  const int caret = Editor->SelectionStart();
  const int scroll = Editor->verticalScrollBar()->value();
  FileIdentity identity;
  const std::string bytes = readDocumentBytes(FDocumentName, &identity);
  withinEditorLimits(FDocumentName, [&] { loadDocument(bytes); });
  FDiskIdentity = identity;
  noteDocumentFile(FDocumentName);
  Editor->SetModified(false);
  ShowModifiedState(false);
  Editor->SetSelection(std::min(caret, Editor->document()->characterCount() - 1), 0);
  Editor->verticalScrollBar()->setValue(scroll);
  ShowHint(formatMessage(Texts::tr(kReloaded), QFileInfo(FDocumentName).fileName()));
}

// ---- commands of the Edit and Help menus ----

void TMainForm::ActionList_EditUpdate() {
  EditCutCmd->setEnabled(Editor->SelectionLength() > 0);
  EditCopyCmd->setEnabled(EditCutCmd->isEnabled());
  EditUndoCmd->setEnabled(Editor->document()->isUndoAvailable());
  EditRedoCmd->setEnabled(Editor->document()->isRedoAvailable());
  // Asking the clipboard can be a round trip to the display server: it is asked
  // when the clipboard changes, not at every keystroke.
  EditPasteCmd->setEnabled(canPaste_);
}

void TMainForm::refreshPasteState() {
  canPaste_ = Editor->canPaste();
  ActionList_EditUpdate();
}

void TMainForm::FileExit() { close(); }

void TMainForm::EditUndo() {
  ActionList_EditUpdate();
  if (EditUndoCmd->isEnabled()) Editor->undo();
}

void TMainForm::EditRedo() {
  ActionList_EditUpdate();
  if (EditRedoCmd->isEnabled()) Editor->redo();
}

void TMainForm::EditCut() {
  ActionList_EditUpdate();
  if (EditCutCmd->isEnabled()) Editor->cut();
}

void TMainForm::EditCopy() {
  ActionList_EditUpdate();
  if (EditCopyCmd->isEnabled()) Editor->copy();
}

void TMainForm::EditPaste() {
  refreshPasteState();
  if (EditPasteCmd->isEnabled()) Editor->paste();
}

void TMainForm::HelpAbout() {
  TAboutBox box(this);
  connect(&box, &TAboutBox::hintChanged, this, &TMainForm::ShowHint);
  box.exec();
  ShowHint({});
}

void TMainForm::EditorKeyDown() { FDocumentTouched = true; }

void TMainForm::EditorKeyUp(int key) {
  if (key == Qt::Key_Escape) {
    // A window manager that keeps a tool window on screen minimizes a normal one;
    // the small caption comes back with the window.
    // At once, before the minimize: that frame change never ends the program.
    if (frame_ == Frame::SizeToolWin && !desktopAbilities().minimizesToolWindows) {
      changeFrame(Frame::Sizeable, stayOnTop_);
      toolFrameOnRestore_ = true;
    }
    // Qt may still count the window minimized from before the window manager
    // restored it, and would then take the minimize for no change.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showMinimized();
  } else if (key == Qt::Key_F1) {
    HelpAbout();
  }
}

// ---- the learner's words ----

void TMainForm::FileExportWords() {
  const auto choice = askExportWords(this);
  if (!choice) return;
  const QString name = askExportFile(this);
  if (name.isEmpty() || !mayExportOnto(this, name, documentFile()))
    return;
  recovery_->keepThen([this, name, choice] {
    run([&] { writeTextFile(name, wordListOf(*Editor->document(), choice->marks, choice->unique)); });
  });
}

void TMainForm::FileExportFlashcards() {
  const auto target = askFlashcardExport(this, documentFile());
  if (!target) return;
  recovery_->keepThen([this, target] {
    run([&] { writeFlashcards(*target, *Editor->document(), Definitions->dictionary(), Pronouncer->pronunciation()); });
  });
}

void TMainForm::FileNewSheetFromUnmarked() {
  const std::string words = wordListOf(*Editor->document(), {WordMark::Unmarked}, true);
  if (words.empty()) return showNotice(this, Texts::tr(kNoUnmarkedWords));
  QuerySaveChanges();
  // The new sheet is set in the face of the one it came from (a CBT sheet gives a CBT sheet).
  QTextCursor first(Editor->document());
  first.movePosition(QTextCursor::NextCharacter);
  const QString face = first.charFormat().fontFamilies().toStringList().value(0);
  withinEditorLimits(FDocumentName, [&] { openAsWordList(words, face); });
  FDocumentTouched = true;
  SelectionChange();
}

void TMainForm::EditMarkWord() { markWordAtCaret(*Editor); }

void TMainForm::EditClearMarks() {
  if (confirmClearMarks(this)) clearMarks(*Editor->document());
}

void TMainForm::EditReviewWords() {
  if (!ViewDefinitions->isChecked()) {
    ViewDefinitions->setChecked(true);
    ViewDefinitionsExecute();
  }
  Review->start();
}

// ---- marking and selection tracking ----

void TMainForm::EditorMouseUp() {
  if (isQuickRelease(FLastMouseUpTick, TickCount()) && Editor->SelectionLength() > 0) {
    cycleSelectionMark(*Editor);
    Editor->SetSelectionLength(0);
  }
  FLastMouseUpTick = TickCount();
}

TTextAttributes TMainForm::CurrentAttributes() {
  return Editor->SelectionLength() > 0 ? Editor->SelectionAttributes() : Editor->DefaultAttributes();
}

void TMainForm::SelectionChange() {
  const FlagScope syncing(FSyncingToolbar);
  TTextAttributes attributes = Editor->SelectionAttributes();
  BoldButton->setChecked(attributes.Style() & TTextAttributes::fsBold);
  ItalicButton->setChecked(attributes.Style() & TTextAttributes::fsItalic);
  UnderlineButton->setChecked(attributes.Style() & TTextAttributes::fsUnderline);
  const QString size = QString::number(attributes.Size());
  if (FontSize->text() != size) FontSize->setText(size);
  showFontName(attributes.Name());
  // Only a new selection is trimmed. Qt reports a selection again at every mouse
  // move and at the release, the trimming below reports it once more, and the
  // window runs this itself: trimming a selection that begins with blanks again
  // would shorten it each time, down to nothing.
  const TrackedSelection now{Editor->document(), Editor->SelectionStart(), Editor->SelectionLength()};
  if (now != trackedSelection_) {
    trackedSelection_ = now;
    if (now.length > 0) {
      // Blanks and line breaks at both ends leave the selection; its start stays.
      const QString text = Editor->SelectedText();
      const std::string utf8 = text.toStdString();
      const std::string_view kept = trimmed(utf8);
      const int lead = int(kept.data() - utf8.data());
      const int trail = int(utf8.size() - kept.size()) - lead;
      trackedSelection_.length = kept.empty() ? 0 : int(text.size()) - lead - trail;
      if (trackedSelection_.length != now.length) Editor->SetSelectionLength(trackedSelection_.length);
    }
  }
  ColorBox->SetSelected(Editor->SelectionAttributes().Color());
  switch (Editor->ParagraphAttributes().Alignment()) {
    case 0: LeftAlign->setChecked(true); break;
    case 1: RightAlign->setChecked(true); break;
    case 2: CenterAlign->setChecked(true); break;
    default: break;  // justified: outside what the buttons show
  }
  ShowCaretPosition();
  followCaret();
}

// ---- formatting ----

void TMainForm::styleButtonClick(QAction* button, int flag) {
  if (FSyncingToolbar) return;
  TTextAttributes target = CurrentAttributes();
  const int style = target.Style();
  target.SetStyle(button->isChecked() ? style | flag : style & ~flag);
}

void TMainForm::BoldButtonClick() { styleButtonClick(BoldButton, TTextAttributes::fsBold); }
void TMainForm::ItalicButtonClick() { styleButtonClick(ItalicButton, TTextAttributes::fsItalic); }
void TMainForm::UnderlineButtonClick() { styleButtonClick(UnderlineButton, TTextAttributes::fsUnderline); }

void TMainForm::AlignButtonClick(int tag) {
  if (FSyncingToolbar) return;
  Editor->ParagraphAttributes().SetAlignment(tag & 0xFF);
}

void TMainForm::showFontName(const QString& name) {
  // The list's entry follows the name, so that typing in the box applies the
  // face it showed, and nothing where that face is not in the list.
  const int index = FontName->findText(name, Qt::MatchFixedString);
  if (FontName->currentIndex() != index) FontName->setCurrentIndex(index);
  if (FontName->currentText() != name) FontName->setEditText(name);
}

void TMainForm::FontNameChange() {
  if (FSyncingToolbar) return;
  const int index = FontName->currentIndex();
  if (index >= 0) CurrentAttributes().SetName(FontName->itemText(index));
}

void TMainForm::FontSizeChange() {
  if (FSyncingToolbar) return;
  const QString text = FontSize->text();
  const auto size = parseWholeNumber(text.toStdString());
  if (!size) throw UserError(formatMessage(Texts::tr(kNotAnInteger), text));
  CurrentAttributes().SetSize(*size);
}

void TMainForm::stepFontSize(int delta) {
  // The arrows step within 0 to 100 and write the number back as the box's text.
  const auto current = parseWholeNumber(FontSize->text().toStdString());
  const int next = std::clamp(current.value_or(0) + delta, 0, 100);
  FontSize->setText(QString::number(next));
}

void TMainForm::ColorBoxCloseUp() {
  if (FSyncingToolbar) return;
  if (Editor->SelectionLength() > 0) CurrentAttributes().SetColor(ColorBox->Selected());
}

void TMainForm::SelectFont() {
  TTextAttributes sel = Editor->SelectionAttributes();
  QFont initial(sel.Name());
  initial.setPointSize(std::clamp(sel.Size(), TRichEdit::kMinPoints, TRichEdit::kMaxPoints));
  const int style = sel.Style();
  initial.setBold(style & TTextAttributes::fsBold);
  initial.setItalic(style & TTextAttributes::fsItalic);
  initial.setUnderline(style & TTextAttributes::fsUnderline);
  initial.setStrikeOut(style & TTextAttributes::fsStrikeOut);

  // Qt's font dialog has no colour choice: it sits beside the colour box in one dialog.
  QDialog dialog(this);
  dialog.setObjectName("FontDialog1");
  dialog.setWindowTitle(Texts::tr("Font"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* fonts = new QFontDialog(initial, &dialog);
  fonts->setObjectName("FontDialog1Fonts");
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // Esc reaches the chooser first, which would close itself alone.
  connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
  layout->addWidget(fonts);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(Texts::tr("Color:")));
  auto* color = new TColorBox(&dialog);
  color->setObjectName("FontDialog1Color");
  color->SetSelected(sel.Color());
  colorRow->addWidget(color);
  colorRow->addStretch();
  layout->addLayout(colorRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  if (dialog.exec() == QDialog::Accepted) {
    const QFont f = fonts->currentFont();
    TTextAttributes target = CurrentAttributes();
    target.SetColor(color->Selected());
    // Qt's dialog names families by foundry and offers aliases; the text takes the family's own name.
    target.SetName(ownFamilyName(f.family()));
    int s = 0;
    if (f.bold()) s |= TTextAttributes::fsBold;
    if (f.italic()) s |= TTextAttributes::fsItalic;
    if (f.underline()) s |= TTextAttributes::fsUnderline;
    if (f.strikeOut()) s |= TTextAttributes::fsStrikeOut;
    target.SetStyle(s);
    target.SetSize(f.pointSize() > 0 ? f.pointSize() : sel.Size());
  }
  SelectionChange();
  Editor->setFocus();
}

void TMainForm::EditUseCBTFontExecute() {
  Editor->SelectAll();
  // The selection tracking has trimmed the blanks at the ends off that
  // selection; the face still goes on every character, the sheet's last word too.
  if (Editor->SelectionLength() != Editor->document()->characterCount() - 1) {
    const QSignalBlocker quiet(Editor);
    Editor->SelectAll();
  }
  ActionList_EditUpdate();
  Editor->SelectionAttributes().SetName("CBT");
  {
    const QSignalBlocker block(FontName);
    showFontName("CBT");
  }
  Editor->setFocus();
}

// ---- view modes ----

void TMainForm::keepView(const std::function<void()>& change) {
  // A bar or frame change resizes the editor; the learner's place in the text
  // stays. Qt lays long documents out lazily, so the blocks on screen are laid
  // out first, or the scroll range would still be short.
  QAbstractTextDocumentLayout* layout = Editor->document()->documentLayout();
  const QTextBlock top = Editor->cursorForPosition(QPoint(0, 0)).block();
  const QTextBlock bottom = Editor->cursorForPosition(QPoint(0, Editor->viewport()->height())).block();
  const int offset = Editor->verticalScrollBar()->value() - int(layout->blockBoundingRect(top).y());
  const QTextCursor cursor = Editor->textCursor();
  setUpdatesEnabled(false);
  change();
  // Deliver the resizes the change posted (no input), so the view is restored after them.
  QCoreApplication::sendPostedEvents();
  if (QMainWindow::layout()) QMainWindow::layout()->activate();
  Editor->setTextCursor(cursor);
  layout->blockBoundingRect(bottom.next().isValid() ? bottom.next() : bottom);
  Editor->verticalScrollBar()->setValue(int(layout->blockBoundingRect(top).y()) + offset);
  setUpdatesEnabled(true);
}

void TMainForm::ViewToolBarExecute() {
  keepView([this] { StandardToolBar->setVisible(ViewToolBar->isChecked()); });
}

void TMainForm::ViewStatusBarExecute() {
  keepView([this] { StatusBar->setVisible(ViewStatusBar->isChecked()); });
}

void TMainForm::ViewTitleExecute() {
  if (ViewTitle->isChecked()) applyFrame(Frame::Sizeable, stayOnTop_);
  else if (frame_ != Frame::None) applyFrame(Frame::None, stayOnTop_);
}

void TMainForm::ViewStayOnTopExecute() {
  const bool on = ViewStayOnTop->isChecked();
  if (on && !desktopAbilities().staysOnTop) {
    ViewStayOnTop->setChecked(false);
    ShowHint(Texts::tr(kNoStayOnTop));
    return;
  }
  applyFrame(on ? Frame::SizeToolWin : Frame::Sizeable, on);
}

void TMainForm::ViewDefinitionsExecute() {
  Definitions->setVisible(ViewDefinitions->isChecked());
  followCaret();
  Definitions->saveState();
}

void TMainForm::ViewSayWord() {
  Pronouncer->say(Review->active() ? Definitions->shownWord() : Editor->wordAt(Editor->SelectionStart()));
}

void TMainForm::followCaret() {
  if (Definitions->isVisibleTo(this)) Definitions->follow(Editor->wordAt(Editor->SelectionStart()));
}

void TMainForm::applyFrame(Frame frame, bool stayOnTop) {
  // A compositor may drop the window over a frame change: the unsaved work is on disk first.
  recovery_->keepThen([this, frame, stayOnTop] { run([&] { changeFrame(frame, stayOnTop); }); });
}

void TMainForm::changeFrame(Frame frame, bool stayOnTop) {
  // The editor lives on through a frame change: the document, its marks, the
  // caret, the selection and the view are untouched; only the inside's place is kept.
  // The window takes keys, so it is on screen whatever minimized state Qt still
  // holds from before the window manager restored it.
  const Qt::WindowStates shown = windowState() & ~Qt::WindowMinimized;
  const bool wasMaximized = shown & Qt::WindowMaximized;
  // Leaving a maximized window for the tool window gives back its normal size.
  const QRect inside = wasMaximized ? normalGeometry() : geometry();
  const bool maximized = wasMaximized && frame != Frame::SizeToolWin;
  Qt::WindowFlags flags = Qt::Window;
  if (frame == Frame::None) flags |= Qt::FramelessWindowHint;
  if (frame == Frame::SizeToolWin)
    flags = Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint;
  if (stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  keepView([&] {
    frame_ = frame;
    stayOnTop_ = stayOnTop;
    // A Wayland compositor ends a program whose maximized window changes its frame
    // in place; there the window is made anew, which the compositor sizes afresh.
    const bool inPlace = testAttribute(Qt::WA_WState_Created) && desktopAbilities().changesFrameInPlace;
    if (QWindow* native = inPlace ? windowHandle() : nullptr) {
      // The frame changes on the window on screen, which keeps its state and the
      // keyboard: a new window would start over at the window manager.
      overrideWindowFlags(flags);
      native->setFlags(flags);
    } else {
      setWindowFlags(flags);
    }
    // A tool window would not end the program when it closes; this one must.
    setAttribute(Qt::WA_QuitOnClose, true);
    setWindowState(maximized ? shown : shown & ~Qt::WindowMaximized);
    if (!maximized && !desktopAbilities().placesItself) ShowHint(Texts::tr(kNoPlacement));
    if (!maximized) {
      // A window manager keeps the outer corner of a new frame in place; the inside
      // is asked back after it. Qt drops a request for the place it believes the
      // window is at, so the request goes out in two steps.
      setGeometry(inside.translated(0, 1));
      setGeometry(inside);
    }
    show();
  });
}

// ---- printing ----

void TMainForm::requirePrinter() {
  const bool toFile = printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
  if (!toFile && !hasDefaultPrinter()) throw UserError(Texts::tr(kNoPrinter), Texts::tr(kPrintElsewhere));
}

void TMainForm::FilePrint() {
  requirePrinter();
  QPrintDialog dialog(&printer_, this);
  dialog.setObjectName("PrintDialog");
  if (dialog.exec() != QDialog::Accepted) return;
  recovery_->keepThen([this] { run([this] { printDocument(*Editor->document(), printer_, FDocumentName); }); });
}

void TMainForm::FilePrintPreview() { previewPrint(this, *Editor->document(), printer_, FDocumentName); }

void TMainForm::FilePrintSetupExecute() {
  requirePrinter();
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

void TMainForm::FileExportPdf() {
  // A document of its own offers its folder and its name with .pdf; the
  // document's name and modified state stay as they are.
  const QFileInfo document(FDocumentName);
  if (!documentFile().isEmpty()) PdfDialog->setDirectory(document.absolutePath());
  PdfDialog->selectFile(document.completeBaseName() + ".pdf");
  if (PdfDialog->exec() != QDialog::Accepted || PdfDialog->selectedFiles().isEmpty()) return;
  const QString name = PdfDialog->selectedFiles().first();
  if (!mayExportOnto(this, name, documentFile(),
                     kReplaceEditedDocumentWithPdf))
    return;
  recovery_->keepThen([this, name, title = document.fileName()] {
    run([&] {
      // A long document's PDF takes a while: it shows how far it has come, and
      // Cancel leaves no file.
      LoadProgress progress(this, std::size_t(Editor->document()->characterCount()), kWritingPdf);
      QString reason;
      if (!writePdf(*Editor->document(), name, title, QPageSize(paperOf(QLocale().territory())), &reason,
                    [&progress](double part) { progress.reachedStep(part); }))
        throw UserError(formatMessage(Texts::tr(kCannotCreateFile), QFileInfo(name).absoluteFilePath()), reason);
    });
  });
}

}  // namespace tavelin
