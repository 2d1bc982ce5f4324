#include "app/editor/rich_edit.h"

#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/editor/incremental_layout.h"
#include "app/editor/view_zoom.h"
#include "core/text/words.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <functional>

namespace tavelin {

namespace {

ColorRef colorOf(const QTextCharFormat& f) {
  if (!f.hasProperty(QTextFormat::ForegroundBrush)) return clWindowText;
  const QBrush b = f.foreground();
  if (b.style() == Qt::NoBrush) return clWindowText;
  const QColor c = b.color();
  return rgbColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

// Runs a change of the editor's own that is no edit: it leaves the modified flag
// as it was and nothing to undo (the undo record is dropped, as Qt does when undo
// is switched off).
void outsideEditing(QTextDocument& document, const std::function<void()>& change) {
  const bool wasModified = document.isModified();
  const bool undo = document.isUndoRedoEnabled();
  document.setUndoRedoEnabled(false);
  change();
  document.setUndoRedoEnabled(undo);
  document.setModified(wasModified);
}

}  // namespace

// ---- character attributes ----

QTextCharFormat TTextAttributes::format() const {
  if (target_ == Default) return editor_.defaultFormat();
  const QTextCursor sel = editor_.textCursor();
  if (!sel.hasSelection()) return editor_.currentCharFormat();
  // A mixed selection reports the attributes of its first character.
  QTextCursor c(editor_.document());
  c.setPosition(sel.selectionStart());
  c.movePosition(QTextCursor::NextCharacter);
  return c.charFormat();
}

void TTextAttributes::merge(const QTextCharFormat& change) {
  if (target_ == Default) {
    QTextCharFormat f = editor_.defaultFormat();
    f.merge(change);
    editor_.setDefaultFormat(f);
    if (!editor_.textCursor().hasSelection()) editor_.mergeCurrentCharFormat(change);
    return;
  }
  editor_.mergeCurrentCharFormat(change);
}

QString TTextAttributes::Name() const {
  const QTextCharFormat f = format();
  const QStringList families = f.fontFamilies().toStringList();
  if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  return editor_.document()->defaultFont().family();
}

void TTextAttributes::SetName(const QString& name) {
  QTextCharFormat f;
  f.setFontFamilies(QStringList{name.left(TRichEdit::kMaxFaceLength)});
  // The old face's character set does not carry over to the new face.
  f.setProperty(CharsetProperty, 0);
  merge(f);
}

int TTextAttributes::Size() const {
  const QTextCharFormat f = format();
  const double points = f.hasProperty(QTextFormat::FontPointSize)
                            ? f.fontPointSize()
                            : editor_.document()->defaultFont().pointSizeF();
  return int(points);  // whole points, fractions dropped
}

void TTextAttributes::SetSize(int points) {
  QTextCharFormat f;
  f.setFontPointSize(std::clamp(points, TRichEdit::kMinPoints, TRichEdit::kMaxPoints));
  merge(f);
}

int TTextAttributes::Style() const {
  const QTextCharFormat f = format();
  int s = 0;
  if (f.fontWeight() >= QFont::DemiBold) s |= fsBold;
  if (f.fontItalic()) s |= fsItalic;
  if (f.fontUnderline()) s |= fsUnderline;
  if (f.fontStrikeOut()) s |= fsStrikeOut;
  return s;
}

void TTextAttributes::SetStyle(int style) {
  QTextCharFormat f;
  f.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(style & fsItalic);
  f.setFontUnderline(style & fsUnderline);
  f.setFontStrikeOut(style & fsStrikeOut);
  merge(f);
}

ColorRef TTextAttributes::Color() const { return colorOf(format()); }

void TTextAttributes::SetColor(ColorRef color) {
  // The colour box's "no colour" leaves the text as it is.
  if (color == clNoColor) return;
  QTextCharFormat f;
  if (isExplicitColor(color)) {
    f.setForeground(QColor(redOf(color), greenOf(color), blueOf(color)));
    merge(f);
    return;
  }
  // Automatic colour is the absence of a colour of one's own.
  if (target_ == Default) {
    QTextCharFormat d = editor_.defaultFormat();
    d.clearForeground();
    editor_.setDefaultFormat(d);
  }
  QTextCursor c = editor_.textCursor();
  if (c.hasSelection()) {
    c.beginEditBlock();
    for (QTextBlock b = editor_.document()->findBlock(c.selectionStart());
         b.isValid() && b.position() < c.selectionEnd(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const int from = std::max(frag.position(), c.selectionStart());
        const int to = std::min(frag.position() + frag.length(), c.selectionEnd());
        if (from >= to) continue;
        QTextCharFormat ff = frag.charFormat();
        ff.clearForeground();
        QTextCursor part(editor_.document());
        part.setPosition(from);
        part.setPosition(to, QTextCursor::KeepAnchor);
        part.setCharFormat(ff);
      }
    }
    c.endEditBlock();
  } else {
    QTextCharFormat cur = editor_.currentCharFormat();
    cur.clearForeground();
    editor_.setCurrentCharFormat(cur);
  }
}

// ---- paragraph attributes ----

int TParaAttributes::Alignment() const {
  const Qt::Alignment a = editor_.textCursor().blockFormat().alignment() & Qt::AlignHorizontal_Mask;
  if (a & Qt::AlignRight) return 1;
  if (a & Qt::AlignHCenter) return 2;
  if (a & Qt::AlignJustify) return 3;
  return 0;
}

void TParaAttributes::SetAlignment(int alignment) {
  Qt::Alignment a = Qt::AlignLeft;
  if (alignment == 1) a = Qt::AlignRight;
  else if (alignment == 2) a = Qt::AlignHCenter;
  else if (alignment == 3) a = Qt::AlignJustify;
  // The paragraphs that the selection touches, or the caret's paragraph.
  editor_.setAlignment(a | Qt::AlignAbsolute);
}

// ---- the editor ----

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent), zoom_(new TViewZoom(*this)) {
  setObjectName("Editor");
  setAcceptRichText(true);
  setTabChangesFocus(true);
  // No menu of its own, by mouse or by key: a right-button release reaches the
  // marking like any other, and the request does not go on to the window.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Black words and blue marks must stay readable under a dark desktop theme.
  QPalette p = palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Base, Qt::white);
    p.setColor(group, QPalette::Text, Qt::black);
  }
  // The selection is hidden while the editor has no focus: without a brush Qt
  // paints neither the highlight nor the highlighted text colour over the text.
  p.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush());
  p.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush());
  setPalette(p);
  replaceDocument(newDocument());
}

QTextDocument* TRichEdit::newDocument() const {
  auto* d = new QTextDocument;
  d->setDefaultFont(font());
  d->setUndoRedoEnabled(true);
  // Paragraphs run left to right unless they say otherwise. Left to find out,
  // Qt reads every paragraph after a change for its direction, on each mark and
  // each typed character: near the start of a long sheet that doubled their time.
  QTextOption option = d->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  d->setDefaultTextOption(option);
  ApplyEditorMargins(*d);
  // Before its layout: a document being filled is measured as it fills.
  showCbtInFixedPitchWhenUsed(*d);
  d->setDocumentLayout(new IncrementalLayout(d));
  d->clearUndoRedoStacks();
  d->setModified(false);
  return d;
}

void TRichEdit::replaceDocument(QTextDocument* document) {
  // Qt deletes a document it created itself; one we handed it is ours to delete.
  QPointer<QTextDocument> old = this->document();
  const bool ours = old && old->parent() == this;
  if (document->parent() != this) document->setParent(this);
  ApplyEditorMargins(*document);
  showCbtInFixedPitchWhenUsed(*document);
  setDocument(document);
  // Qt hands the old caret's character format on to the new document's caret,
  // which would then report and type in the old document's format.
  setTextCursor(QTextCursor(document));
  if (ours && old && old != document) delete old;
  attachDocument();
  zoom_->documentReplaced();
  emit documentReplaced();
  emit modifiedChanged(document->isModified());
}

void TRichEdit::ApplyEditorMargins(QTextDocument& document) {
  // The side margins belong to the root frame; the document's own margin is that
  // frame's margin on all four sides, so it is set first or it would undo them.
  QTextFrameFormat ff = document.rootFrame()->frameFormat();
  if (document.documentMargin() == 0 && ff.leftMargin() == kSideMargin && ff.rightMargin() == kSideMargin &&
      ff.topMargin() == 0 && ff.bottomMargin() == 0)
    return;
  // The margins are part of the editor, not an edit of the document.
  outsideEditing(document, [&] {
    document.setDocumentMargin(0);
    QTextFrameFormat margins = document.rootFrame()->frameFormat();
    margins.setLeftMargin(kSideMargin);
    margins.setRightMargin(kSideMargin);
    document.rootFrame()->setFrameFormat(margins);
  });
}

void TRichEdit::attachDocument() {
  connect(document(), &QTextDocument::modificationChanged, this, &TRichEdit::modifiedChanged,
          Qt::UniqueConnection);
  connect(document(), &QTextDocument::contentsChange, this, &TRichEdit::noteContentsChange,
          Qt::UniqueConnection);
  staleFrom_ = 0;
  staleTo_ = kAllBlocks;
  blockCount_ = document()->blockCount();
}

void TRichEdit::noteContentsChange(int from, int /*removed*/, int added) {
  if (sender() != document()) return;
  const QTextDocument* d = document();
  const int first = std::max(0, d->findBlock(from).blockNumber());
  const QTextBlock end = d->findBlock(from + added);
  const int last = end.isValid() ? end.blockNumber() : d->blockCount() - 1;
  // Later blocks keep their counts, but their numbers shift when blocks come or go.
  const bool shifted = d->blockCount() != blockCount_;
  blockCount_ = d->blockCount();
  staleTo_ = shifted && staleTo_ > first ? kAllBlocks : std::max(staleTo_, last + 1);
  staleFrom_ = std::min(staleFrom_, first);
}

void TRichEdit::syncLineCounts(int lastBlock) const {
  QTextDocument* d = document();
  const qreal width = d->pageSize().width();
  if (width <= 0) return;  // not laid out yet: every block counts as one line
  // Our own layout writes every block's count as it measures it.
  if (auto* incremental = qobject_cast<IncrementalLayout*>(d->documentLayout())) {
    incremental->layOutThrough(lastBlock);
    return;
  }
  if (width != syncedWidth_) {
    syncedWidth_ = width;
    staleFrom_ = 0;
    staleTo_ = kAllBlocks;
  }
  const int end = std::min({staleTo_, lastBlock + 1, d->blockCount()});
  if (staleFrom_ >= end) return;
  // Qt lays long documents out lazily: the blocks up to the last one first.
  d->documentLayout()->blockBoundingRect(d->findBlockByNumber(end - 1));
  QTextBlock b = d->findBlockByNumber(staleFrom_);
  for (int n = staleFrom_; n < end && b.isValid(); ++n, b = b.next()) {
    const QTextLayout* layout = b.layout();
    b.setLineCount(layout && layout->lineCount() > 0 ? layout->lineCount() : 1);
  }
  staleFrom_ = end;
  if (staleFrom_ >= staleTo_) {
    staleFrom_ = kAllBlocks;
    staleTo_ = 0;
  }
}

void TRichEdit::Clear() {
  QTextDocument* d = newDocument();
  {
    QTextCursor c(d);
    c.setBlockCharFormat(defaultFormat_);
  }
  d->clearUndoRedoStacks();
  d->setModified(false);
  replaceDocument(d);
  setCurrentCharFormat(defaultFormat_);
}

void TRichEdit::setDefaultFormat(const QTextCharFormat& format) {
  defaultFormat_ = format;
  // An empty document types in the default attributes.
  if (document()->isEmpty() && !textCursor().hasSelection()) {
    outsideEditing(*document(), [&] { QTextCursor(document()).setBlockCharFormat(format); });
    setCurrentCharFormat(format);
  }
}

int TRichEdit::SelectionStart() const { return textCursor().selectionStart(); }

int TRichEdit::SelectionLength() const {
  const QTextCursor c = textCursor();
  return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelection(int start, int length) {
  const int last = std::max(0, document()->characterCount() - 1);
  start = std::clamp(start, 0, last);
  const int end = std::clamp(start + std::max(0, length), start, last);
  QTextCursor c = textCursor();
  if (c.selectionStart() == start && c.selectionEnd() == end && (start == end || c.anchor() == start))
    return;
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
}

void TRichEdit::SetSelectionLength(int length) {
  QTextCursor c = textCursor();
  if (c.position() >= c.anchor()) {
    SetSelection(c.selectionStart(), length);
    return;
  }
  // A selection made right to left keeps its caret at the start: Qt goes on with
  // a drag from the anchor, and an anchor moved to the start would collapse the
  // selection at the next move of the mouse.
  const int start = c.selectionStart();
  const int end = std::clamp(start + std::max(0, length), start, std::max(0, document()->characterCount() - 1));
  if (c.selectionEnd() == end) return;
  c.setPosition(end);
  c.setPosition(start, QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
}

QString TRichEdit::SelectedText() const {
  QString s = textCursor().selectedText();
  // Paragraph and line breaks read as the control characters they are in a file.
  s.replace(QChar::ParagraphSeparator, QChar('\r'));
  s.replace(QChar::LineSeparator, QChar('\n'));
  return s;
}

void TRichEdit::SelectAll() { selectAll(); }

bool TRichEdit::Modified() const { return document()->isModified(); }
void TRichEdit::SetModified(bool modified) { document()->setModified(modified); }

int TRichEdit::lineFromChar(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return 0;
  syncLineCounts(block.blockNumber());
  int inBlock = 0;
  if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
    const QTextLine line = layout->lineForTextPosition(position - block.position());
    if (line.isValid()) inBlock = line.lineNumber();
  }
  // The document keeps the running line count per block, so no walk over earlier blocks.
  const int first = block.firstLineNumber();
  return (first >= 0 ? first : block.blockNumber()) + inBlock;
}

int TRichEdit::lineIndex(int line) const {
  const QTextBlock block = document()->findBlockByLineNumber(line);
  if (!block.isValid()) return -1;
  const int inBlock = line - std::max(0, block.firstLineNumber());
  const QTextLayout* layout = block.layout();
  if (layout && inBlock > 0 && inBlock < layout->lineCount())
    return block.position() + layout->lineAt(inBlock).textStart();
  return block.position();
}

int TRichEdit::lineCount() const {
  syncLineCounts(document()->blockCount() - 1);
  return document()->lineCount();
}

std::pair<int, int> TRichEdit::wordBoundsAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return {-1, -1};
  const auto run = selectableRunAt(utf16Of(block.text()), std::size_t(position - block.position()));
  if (!run) return {-1, -1};
  return {block.position() + int(run->start), block.position() + int(run->end)};
}

QString TRichEdit::wordAt(int position) const {
  const auto [start, end] = wordBoundsAt(position);
  if (start < 0) return {};
  const QTextBlock block = document()->findBlock(start);
  return block.text().mid(start - block.position(), end - start);
}

void TRichEdit::selectWordAt(int position) {
  const auto [start, end] = wordBoundsAt(position);
  if (start < 0) return;  // not on a word: the editor's own selection stands
  QTextCursor c = textCursor();
  c.setPosition(start);
  c.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

// Qt's press looks through every paragraph for a check-box marker before it
// places the caret: a stall of 80 ns a paragraph at every click (20 ms at a
// million words). A plain left press only places the caret, so the editor does
// that itself; Shift, a press in the selection (a drag of it), and a press
// while an input method composes go to Qt.
bool TRichEdit::placesCaretOnly(const QMouseEvent* e) const {
  if (e->button() != Qt::LeftButton || e->modifiers() != Qt::NoModifier) return false;
  const QTextCursor c = textCursor();
  if (c.block().isValid() && c.block().layout() && !c.block().layout()->preeditAreaText().isEmpty()) return false;
  const QTextCursor at = QTextEdit::cursorForPosition(e->position().toPoint());
  if (c.hasSelection() && at.position() >= c.selectionStart() && at.position() <= c.selectionEnd()) return false;
  // A check box of a pasted task list is ticked by Qt, which must see the press.
  return at.block().blockFormat().marker() == QTextBlockFormat::MarkerType::NoMarker;
}

void TRichEdit::mousePressEvent(QMouseEvent* e) {
  selectingByDrag_ = false;
  if (!placesCaretOnly(e)) {
    QTextEdit::mousePressEvent(e);
    return;
  }
  // Qt lets go of a press in the selection (which would drag the selection at
  // the next move) only at its next press: a press of no button tells it, and
  // stops before the walk.
  QMouseEvent forget(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                     Qt::NoButton, e->buttons(), e->modifiers(), e->pointingDevice());
  QTextEdit::mousePressEvent(&forget);
  QTextCursor c = textCursor();
  c.setPosition(QTextEdit::cursorForPosition(e->position().toPoint()).position());
  setTextCursor(c);
  selectingByDrag_ = true;
  e->accept();
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) {
    QTextEdit::mouseDoubleClickEvent(e);
    return;
  }
  // Taken as a plain press, then the word is selected: Qt's own double click
  // would make a quick next click select the whole paragraph, and that click's
  // release would mark the whole row.
  QMouseEvent press(QEvent::MouseButtonPress, e->position(), e->scenePosition(), e->globalPosition(),
                    e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
  mousePressEvent(&press);
  selectWordAt(QTextEdit::cursorForPosition(e->position().toPoint()).position());
}

void TRichEdit::mouseMoveEvent(QMouseEvent* e) {
  if (autoScrolling_ && zoom_->active()) {
    QMouseEvent unzoomed(e->type(), zoom_->toUnzoomed(e->position()), e->scenePosition(), e->globalPosition(),
                         e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
    autoScrolling_ = false;
    mouseMoveEvent(&unzoomed);
    autoScrolling_ = true;
    return;
  }
  // Without the left button a move only looks for a check-box marker under the
  // pointer (to show a pointing hand), and Qt finds it by walking every
  // paragraph: at every move, a stall that grows with the document. Such
  // markers come only with a pasted task list, and a click still ticks them.
  if (!(e->buttons() & Qt::LeftButton)) {
    e->accept();
    return;
  }
  // Qt scrolls while the pointer is outside; the selection follows it here
  // after a press the editor took itself.
  QTextEdit::mouseMoveEvent(e);
  if (!selectingByDrag_) return;
  QTextCursor c = textCursor();
  const int at = QTextEdit::cursorForPosition(e->position().toPoint()).position();
  if (at == c.position()) return;
  c.setPosition(at, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && selectingByDrag_) {
    selectingByDrag_ = false;
    // What a drag selected is the primary selection under X, as after Qt's own drag.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (textCursor().hasSelection() && clipboard->supportsSelection())
      clipboard->setMimeData(createMimeDataFromSelection(), QClipboard::Selection);
  }
  // Under X, Qt pastes the primary selection where the middle button is released;
  // marking must never change the text, so that release only counts as a release.
  if (e->button() != Qt::MiddleButton) QTextEdit::mouseReleaseEvent(e);
  emit mouseReleased();
}

void TRichEdit::keyPressEvent(QKeyEvent* e) {
  pressedKeys_.insert(e->key());
  emit keyDown(e->key());
  if (!zoom_->active()) {
    QTextEdit::keyPressEvent(e);
    return;
  }
  if (zoom_->pageKey(e)) return;
  // Qt scrolls as if the page were shown at its own size; the view scrolls as it is shown.
  const int v = verticalScrollBar()->value(), h = horizontalScrollBar()->value();
  const int caret = textCursor().position();
  QTextEdit::keyPressEvent(e);
  if (textCursor().position() == caret) return;
  verticalScrollBar()->setValue(v);
  horizontalScrollBar()->setValue(h);
  zoom_->ensureCaretVisible();
}

void TRichEdit::ensureCursorVisible() {
  if (!zoom_->active()) {
    QTextEdit::ensureCursorVisible();
    return;
  }
  zoom_->ensureCaretVisible();
}

QTextCursor TRichEdit::cursorForPosition(const QPoint& point) const {
  return QTextEdit::cursorForPosition(zoom_->toUnzoomed(point).toPoint());
}

QRect TRichEdit::cursorRect(const QTextCursor& cursor) const {
  const QRect r = QTextEdit::cursorRect(cursor);
  if (!zoom_->active()) return r;
  const qreal z = zoom_->factor();
  return QRectF(QPointF(r.topLeft()) * z, QSizeF(r.size()) * z).toAlignedRect();
}

QRect TRichEdit::cursorRect() const { return cursorRect(textCursor()); }

bool TRichEdit::viewportEvent(QEvent* e) {
  if (zoom_->viewportEvent(e, [this](QEvent* scaled) { return QTextEdit::viewportEvent(scaled); })) return true;
  const bool result = QTextEdit::viewportEvent(e);
  if (e->type() == QEvent::Resize) zoom_->viewportResized();
  return result;
}

void TRichEdit::wheelEvent(QWheelEvent* e) {
  // Ctrl+wheel zooms the view; Qt's own would change the document's default font.
  if (e->modifiers() & Qt::ControlModifier) {
    zoom_->wheel(e->angleDelta().y());
    e->accept();
    return;
  }
  QTextEdit::wheelEvent(e);
}

void TRichEdit::scrollContentsBy(int dx, int dy) {
  // Qt moves the shown pixels by document pixels; at a zoom they move by more or less.
  if (!zoom_->active()) {
    QTextEdit::scrollContentsBy(dx, dy);
    return;
  }
  viewport()->update();
  QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle);
}

void TRichEdit::timerEvent(QTimerEvent* e) {
  autoScrolling_ = true;
  QTextEdit::timerEvent(e);
  autoScrolling_ = false;
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  QVariant value = QTextEdit::inputMethodQuery(query);
  if (!zoom_ || !zoom_->active() || (query != Qt::ImCursorRectangle && query != Qt::ImAnchorRectangle)) return value;
  // The rectangle is the widget's; the zoom scales from the viewport's corner.
  const QPointF corner = viewport()->pos();
  const QRectF r = value.toRectF().translated(-corner);
  return QRectF(r.topLeft() * zoom_->factor() + corner, r.size() * zoom_->factor());
}

void TRichEdit::keyReleaseEvent(QKeyEvent* e) {
  QTextEdit::keyReleaseEvent(e);
  if (e->isAutoRepeat() || pressedKeys_.remove(e->key())) emit keyUp(e->key());
}

QString firstDroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const {
  return QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData* source) { QTextEdit::insertFromMimeData(source); }

// A dropped file is opened, never inserted as its name or bytes.
void TRichEdit::dragEnterEvent(QDragEnterEvent* e) {
  if (!firstDroppedFile(e->mimeData()).isEmpty()) {
    e->acceptProposedAction();
    return;
  }
  QTextEdit::dragEnterEvent(e);
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (!firstDroppedFile(e->mimeData()).isEmpty()) {
    e->acceptProposedAction();
    return;
  }
  QTextEdit::dragMoveEvent(e);
}

void TRichEdit::dropEvent(QDropEvent* e) {
  const QString file = firstDroppedFile(e->mimeData());
  if (!file.isEmpty()) {
    e->acceptProposedAction();
    emit fileDropped(file);
    return;
  }
  QTextEdit::dropEvent(e);
}

}  // namespace tavelin
