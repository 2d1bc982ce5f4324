// TRichEdit: the editor, a QTextEdit with the members the main window works
// through (selection by start and length, character and paragraph attributes,
// default attributes, the modified flag), and the events it raises.
#pragma once

#include <QTextCharFormat>
#include <QSet>
#include <QTextEdit>
#include <utility>

#include "core/model/rich_text.h"

class QTextDocument;

namespace tavelin {

class TRichEdit;
class TViewZoom;

// Character attributes of the selection (or the caret) or of the editor's
// default attributes. Reads give whole points; a style write sets all four flags.
class TTextAttributes {
 public:
  enum Target { Selection, Default };
  enum StyleFlag { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  TTextAttributes(TRichEdit& editor, Target target) : editor_(editor), target_(target) {}

  QString Name() const;
  void SetName(const QString& name);
  int Size() const;
  void SetSize(int points);
  int Style() const;
  void SetStyle(int style);
  ColorRef Color() const;
  void SetColor(ColorRef color);

  QTextCharFormat format() const;
  void merge(const QTextCharFormat& change);

 private:
  TRichEdit& editor_;
  Target target_;
};

class TParaAttributes {
 public:
  explicit TParaAttributes(TRichEdit& editor) : editor_(editor) {}
  // 0 left, 1 right, 2 centre, 3 justified (outside what the tool bar shows).
  int Alignment() const;
  void SetAlignment(int alignment);

 private:
  TRichEdit& editor_;
};

class TRichEdit : public QTextEdit {
  Q_OBJECT
 public:
  // The editor takes sizes from 1 to 1638 points; others are clamped, never refused.
  static constexpr int kMinPoints = 1;
  static constexpr int kMaxPoints = 1638;
  // Face names are passed on with at most this many characters.
  static constexpr int kMaxFaceLength = 31;
  // Text keeps this many pixels from the editor's side edges.
  static constexpr int kSideMargin = 6;

  explicit TRichEdit(QWidget* parent = nullptr);

  int SelectionStart() const;
  int SelectionLength() const;
  // Keeps the start, moves the end (the caret stays at the start of a selection made right
  // to left); setting the same selection again reports no change.
  void SetSelectionLength(int length);
  void SetSelection(int start, int length);
  QString SelectedText() const;
  void SelectAll();

  TTextAttributes SelectionAttributes() { return {*this, TTextAttributes::Selection}; }
  TTextAttributes DefaultAttributes() { return {*this, TTextAttributes::Default}; }
  TParaAttributes ParagraphAttributes() { return TParaAttributes(*this); }

  bool Modified() const;
  void SetModified(bool modified);

  const QTextCharFormat& defaultFormat() const { return defaultFormat_; }
  void setDefaultFormat(const QTextCharFormat& format);

  // Empties the editor; the typing format becomes the default attributes.
  void Clear();
  // Hands a filled, detached document to the editor, which owns it from then on.
  void replaceDocument(QTextDocument* document);
  // A fresh document set up as the editor's own (default font, margins).
  QTextDocument* newDocument() const;
  // Text keeps kSideMargin pixels from both side edges and none at the top and
  // bottom; every document the editor gets is given these margins.
  static void ApplyEditorMargins(QTextDocument& document);

  // Zero-based index of the laid-out line that holds character `position`,
  // and the position of that line's first character.
  int lineFromChar(int position) const;
  int lineIndex(int line) const;
  int lineCount() const;

  // The word that holds `position` (or ends there), as a double click selects it; "" off a word.
  QString wordAt(int position) const;

  // How large the page is shown (View > Zoom), never a change of the document.
  TViewZoom& zoom() const { return *zoom_; }
  // Scrolls the caret into what the view shows, at any zoom.
  void ensureCursorVisible();
  // Where the view shows things, at any zoom: the caret position under a point
  // of the viewport, and a caret's rectangle in the viewport.
  QTextCursor cursorForPosition(const QPoint& point) const;
  QRect cursorRect(const QTextCursor& cursor) const;
  QRect cursorRect() const;

 signals:
  void mouseReleased();
  void keyDown(int key);
  void keyUp(int key);
  void fileDropped(const QString& path);
  void modifiedChanged(bool modified);
  // Another document took the place of the last one.
  void documentReplaced();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 private:
  void attachDocument();
  // Whether a press only places the caret (and may start a selection by
  // dragging), which the editor does itself; anything else goes to Qt.
  bool placesCaretOnly(const QMouseEvent* e) const;
  void selectWordAt(int position);
  // Start and end of that word, or -1, -1.
  std::pair<int, int> wordBoundsAt(int position) const;
  void noteContentsChange(int from, int removed, int added);
  void syncLineCounts(int lastBlock) const;

  QTextCharFormat defaultFormat_;
  TViewZoom* zoom_ = nullptr;
  // Qt's scrolling while a drag is outside sends moves at unzoomed positions.
  bool autoScrolling_ = false;
  // Keys pressed here and not yet released: the release of a key pressed
  // elsewhere (an Esc that ended a review beside the text) is not the editor's.
  QSet<int> pressedKeys_;
  // A press the editor took itself is held: moves with the button select.
  bool selectingByDrag_ = false;
  // Qt's rich-text layout keeps no running count of laid-out lines per block,
  // so the editor writes each block's count itself. Blocks from staleFrom_ up
  // to (not including) staleTo_ may hold an old count; the rest are up to date.
  static constexpr int kAllBlocks = 1 << 30;
  mutable int staleFrom_ = 0;
  mutable int staleTo_ = kAllBlocks;
  mutable qreal syncedWidth_ = -1;
  int blockCount_ = 0;
};

// The first local file among dropped or pasted URLs, or "".
QString firstDroppedFile(const QMimeData* data);

}  // namespace tavelin
