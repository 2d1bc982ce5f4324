// TMainForm: the one window that owns the editor, the tool bar, the status
// bar, the menus, the dialogs and every command of the program.
#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QPrinter>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/editor/rich_edit.h"
#include "app/files/file_dialog.h"
#include "app/files/recovery_question.h"
#include "core/files/file_identity.h"
#include "app/panels/word_progress.h"

class QAction;
class QActionGroup;
class QFileDialog;
class QLabel;
class QLineEdit;
class QTextDocument;
class QMenu;
class QToolBar;
class QToolButton;

namespace tavelin {

class TDefinitionsPanel;
class RecoveryKeeper;
class FileWatch;
class TFileDialog;
class TFindBar;
class TRecentSheets;
class TWordReview;
class TPronouncer;

// The colour box: the sixteen standard colours, and an event when its list closes.
class TColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColorBox(QWidget* parent = nullptr);
  // The selected entry's colour, or the no-colour value when none is selected.
  ColorRef Selected() const;
  // Selects the entry of exactly that colour, or no entry.
  void SetSelected(ColorRef color);
  void hidePopup() override;
 signals:
  void closedUp();
};

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // `arguments` are the command-line arguments after the program name.
  explicit TMainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The millisecond tick counter that marking measures with; tests set their own.
  std::function<std::uint32_t()> TickCount;

  // Document operations.
  void OpenDocument(const QString& fileName);
  bool IsWordListFile(const QString& fileName);
  void ConvertWordList(const QString& fileName);
  void ScrollEditorToTop();
  void QuerySaveChanges();
  bool FileSave();
  bool FileSaveAs();
  void SetDocumentName(const QString& name);
  void ShowModifiedState(bool modified);
  void ShowZoom();
  void ShowCaretPosition();
  void ShowHint(const QString& hint);
  TTextAttributes CurrentAttributes();
  void SelectionChange();
  void EditorMouseUp();
  // The file the editor's content is written to, as RTF; throws UserError.
  void WriteDocument(const QString& fileName);
  // A recovered copy as a modified document under its own file's name.
  void OpenRecovered(const RecoveredCopy& copy);
  // The start-up question about recovery copies comes before the window's first file.
  void offerRecoveryOnFirstShow() { offerRecovery_ = true; }

  const QString& DocumentName() const { return FDocumentName; }
  bool DocumentTouched() const { return FDocumentTouched; }
  bool SyncingToolbar() const { return FSyncingToolbar; }
  QPrinter& Printer() { return printer_; }

  // Components, named as their object names.
  TRichEdit* Editor = nullptr;
  QToolBar* StandardToolBar = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* Panel0 = nullptr;
  QLabel* Panel1 = nullptr;
  QLabel* Panel2 = nullptr;
  QLabel* Panel3 = nullptr;  // the learner's progress
  QLabel* ZoomPanel = nullptr;  // the view zoom, while it is not 100 %
  QComboBox* FontName = nullptr;
  QLineEdit* FontSize = nullptr;
  QWidget* UpDown1 = nullptr;
  TColorBox* ColorBox = nullptr;
  FileDialogOnDemand OpenDialog{[this] { return makeOpenDialog(); }};
  FileDialogOnDemand SaveDialog{[this] { return makeSaveDialog(); }};
  FileDialogOnDemand PdfDialog{[this] { return makePdfDialog(); }};

  QAction *FileNewCmd, *FileOpenCmd, *FileSaveCmd, *FilePrintCmd, *FileExitCmd, *FileSaveAsCmd,
      *FilePrintSetup, *FileExportPdfCmd, *FilePrintPreviewCmd;
  QAction *EditUndoCmd, *EditCutCmd, *EditCopyCmd, *EditPasteCmd, *EditUseCBTFont;
  QAction *EditRedoCmd, *EditSelectAllCmd, *EditFindCmd, *EditFindNextCmd, *EditFindPreviousCmd;
  TFindBar* FindBar = nullptr;
  QAction *ViewTitle, *ViewToolBar, *ViewStatusBar, *ViewStayOnTop, *ViewDefinitions;
  QAction *ViewZoomIn, *ViewZoomOut, *ViewActualSize, *ViewFitRows;
  TDefinitionsPanel* Definitions = nullptr;
  TWordReview* Review = nullptr;
  QAction* EditReviewWordsCmd = nullptr;
  QAction* FileExportFlashcardsCmd = nullptr;
  QAction* ViewSayWordCmd = nullptr;
  TPronouncer* Pronouncer = nullptr;
  QAction *miEditFont, *HelpAboutItem;
  QAction *FileExportWordsCmd, *FileNewSheetFromUnmarkedCmd, *EditMarkWordCmd, *EditClearMarksCmd;
  QAction *BoldButton, *ItalicButton, *UnderlineButton;
  QAction *LeftAlign, *CenterAlign, *RightAlign;
  QMenu *FileMenu, *View_MI, *EditMenu, *FormatMenu, *HelpMenu, *FileRecentMenu;
  TRecentSheets* Recent = nullptr;

 public slots:
  void FileNew();
  void FileOpen();
  void FilePrint();
  void FilePrintSetupExecute();
  void FilePrintPreview();
  void FileExportPdf();
  void FileExit();
  void EditUndo();
  void EditRedo();
  void EditCut();
  void EditCopy();
  void EditPaste();
  void HelpAbout();
  void FileExportWords();
  void FileExportFlashcards();
  void FileNewSheetFromUnmarked();
  void EditMarkWord();
  void EditClearMarks();
  void EditReviewWords();
  void SelectFont();
  void EditUseCBTFontExecute();
  void ViewTitleExecute();
  void ViewToolBarExecute();
  void ViewStatusBarExecute();
  void ViewStayOnTopExecute();
  void ViewDefinitionsExecute();
  void ViewSayWord();
  void ActionList_EditUpdate();
  void refreshPasteState();

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  enum class Frame { Sizeable, None, SizeToolWin };
  void FormCreate();
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  void FillFontNames();
  void RichEditChange();
  void EditorKeyDown();
  void EditorKeyUp(int key);
  bool FormCloseQuery();
  void DropFile(const QString& fileName);
  void BoldButtonClick();
  void ItalicButtonClick();
  void UnderlineButtonClick();
  void styleButtonClick(QAction* button, int flag);
  void AlignButtonClick(int tag);
  void FontNameChange();
  void showFontName(const QString& name);
  void FontSizeChange();
  void ColorBoxCloseUp();
  void stepFontSize(int delta);
  // A sheet set in `face`, or in the default attributes' face when it is empty.
  void convertWordListBytes(const std::string& bytes, const QString& face = {});
  void openAsWordList(const std::string& bytes, const QString& face = {});
  void openDocument(const QString& fileName);
  // Puts the document's file first among the recent sheets, with these counts ("" keeps the last noted).
  void noteRecent(const QString& counts);
  void loadDocument(const std::string& bytes);
  std::string readDocumentBytes(const QString& fileName, FileIdentity* identity = nullptr);
  void applyFrame(Frame frame, bool stayOnTop);
  void changeFrame(Frame frame, bool stayOnTop);
  void keepView(const std::function<void()>& change);
  void followCaret();
  void requirePrinter();
  void run(const std::function<void()>& handler);
  // The document's file, or empty for an untitled document.
  QString documentFile() const;
  void RecoverDocuments();
  void FileChangedOutside();
  // Tells the recovery copy and the file watch which file the document is (empty: none).
  void noteDocumentFile(const QString& fileName);

  QStringList arguments_;
  bool firstShow_ = true;
  Frame frame_ = Frame::Sizeable;
  bool stayOnTop_ = false;
  bool toolFrameOnRestore_ = false;
  bool canPaste_ = false;
  QPrinter printer_;
  WordProgress* progress_ = nullptr;
  RecoveryKeeper* recovery_ = nullptr;
  FileWatch* watch_ = nullptr;
  bool offerRecovery_ = false;
  TFileDialog* openDialog_ = nullptr;  // OpenDialog, with what it chose
  QString dialogFolder_;  // where the file dialogs start, as it was when the window was made
  QFileDialog* makeOpenDialog();
  QFileDialog* makeSaveDialog();
  QFileDialog* makePdfDialog();

  std::uint32_t FLastMouseUpTick = 0;
  bool FDocumentTouched = false;
  QString FDocumentName;
  // The document's file as it was opened or last saved, to tell another program's change.
  FileIdentity FDiskIdentity;
  bool FSyncingToolbar = false;
  // The selection as the tracking last left it.
  struct TrackedSelection {
    const QTextDocument* document = nullptr;
    int start = -1, length = -1;
    bool operator==(const TrackedSelection&) const = default;
  };
  TrackedSelection trackedSelection_;
};

}  // namespace tavelin
