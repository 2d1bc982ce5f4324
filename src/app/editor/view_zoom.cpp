/*
 * Shows the editor's page larger or smaller by painting its layout through a scale factor and
 * handing mouse and drop events on at unscaled positions, so layout, caret and scroll bars keep
 * counting in document pixels. The chosen percentage, the viewport's width and the widest measured
 * row meet in update(), which sets the factor, the page width and the wrap mode. Row measurements
 * come from new documents, edits and scrolling, and matter just for sheets. documentReplaced() has
 * to run for a new document, since it connects to that document and its layout.
 */
#include "app/editor/view_zoom.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>

namespace tavelin {

namespace {

// Must stay in ascending order: zoomIn() and zoomOut() search it by halving.
constexpr std::array kSteps = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
constexpr const char* kPercentKey = "View/Zoom";
constexpr const char* kFitRowsKey = "View/FitRows";
// Rows measured when a sheet comes in; later rows are measured as they come on screen.
constexpr int kRowsMeasuredAtOnce = 500;
// Of those, rows measured at once after the first paint of a sheet just opened.
constexpr int kRowsASlice = 50;

// A study sheet opens with its first row, labelled 001 after the indent.
bool isSheet(const QTextDocument& document) { return document.begin().text().startsWith(QLatin1String("   001")); }

// The page width a paragraph needs to stay on one line: its text unwrapped, the
// page's and its own margins, and a pixel for Qt's rounding to 1/64 px.
qreal widthNeeded(const QTextDocument& document, const QTextBlock& block) {
  const QString text = block.text();
  if (text.isEmpty()) return 0;
  const QFont base = document.defaultFont();
  QList<QTextLayout::FormatRange> formats = block.textFormats();
  // A bare QTextLayout knows nothing of the document, so what a run's font leaves unset is filled
  // in from the default font here.
  for (QTextLayout::FormatRange& r : formats) r.format.setFont(r.format.font().resolve(base));
  QTextLayout layout(text, base);
  layout.setFormats(formats);
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  const QTextFrameFormat frame = document.rootFrame()->frameFormat();
  const QTextBlockFormat f = block.blockFormat();
  return line.naturalTextWidth() + frame.leftMargin() + frame.rightMargin() + 2 * document.documentMargin() +
         f.leftMargin() + f.rightMargin() + f.textIndent() + f.indent() * document.indentWidth() + 1;
}

}  // namespace

TViewZoom::TViewZoom(QTextEdit& editor) : QObject(&editor), editor_(editor) {
  QSettings settings;
  // A stored number outside the range is pulled to the nearest limit, so update() gets no factor
  // out of range from the settings.
  percent_ = std::clamp(settings.value(kPercentKey, 100).toInt(), kMinPercent, kMaxPercent);
  fitRows_ = settings.value(kFitRowsKey, true).toBool();
  // A desktop that sets no flashing (0) gets a caret that stays on.
  blink_.setInterval(QApplication::cursorFlashTime() / 2);
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    if (active()) editor_.viewport()->update();
  });
  // Single shot, and started again by further scrolling: several scroll steps before the event
  // loop runs lead to one measurement.
  remeasure_.setSingleShot(true);
  connect(&remeasure_, &QTimer::timeout, this, &TViewZoom::measureVisibleRows);
  connect(&firstRows_, &QTimer::timeout, this, [this] {
    // A slice of rows at a time, so that the event loop never waits long.
    measureRows(firstRowsDone_, std::min(firstRowsDone_ + kRowsASlice, kRowsMeasuredAtOnce) - 1);
    // Ten ticks cover rows 0 to 499 (0 to 49, 50 to 99 and so on). In a shorter sheet the later
    // slices lie past the last block and measure nothing.
    firstRowsDone_ += kRowsASlice;
    if (firstRowsDone_ >= kRowsMeasuredAtOnce) firstRows_.stop();
  });
  // A moved caret is shown at once and its blink period starts afresh, so it does not vanish while
  // someone types.
  connect(&editor_, &QTextEdit::cursorPositionChanged, this, [this] {
    caretOn_ = true;
    if (active()) {
      if (blink_.interval() > 0) blink_.start();
      editor_.viewport()->update();
    }
  });
  connect(&editor_, &QTextEdit::selectionChanged, this, [this] {
    if (active()) editor_.viewport()->update();
  });
  // Qt sets the ranges for an unscaled viewport when the layout changes; fixScrollBars() then puts
  // the scaled ones back.
  for (QScrollBar* bar : {editor_.verticalScrollBar(), editor_.horizontalScrollBar()})
    connect(bar, &QScrollBar::rangeChanged, this, &TViewZoom::fixScrollBars);
  connect(editor_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (sheet_ && fitRows_) remeasure_.start(0);
  });
}

int TViewZoom::shownPercent() const { return int(std::lround(factor_ * 100)); }

// Clamping comes before the comparison, so zooming in further at the upper limit neither writes
// the setting nor emits changed().
void TViewZoom::setPercent(int percent) {
  percent = std::clamp(percent, kMinPercent, kMaxPercent);
  if (percent == percent_) return;
  percent_ = percent;
  QSettings().setValue(kPercentKey, percent_);
  update();
  // Needed besides the signal from update(): when the widest row holds the factor down, the chosen
  // percentage can change while the shown one stays.
  emit changed();
}

// Goes to the first step above the current percentage: 100 gives 110, and so does 105. From 300 up
// no step is left and the upper limit is taken.
void TViewZoom::zoomIn() {
  const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), percent_);
  setPercent(next == kSteps.end() ? kMaxPercent : *next);
}

// The entry before the first step that is not below the current percentage is the next smaller
// one: 100 gives 90, 105 gives 100. At 50 or less the lower limit is taken.
void TViewZoom::zoomOut() {
  const auto below = std::lower_bound(kSteps.begin(), kSteps.end(), percent_);
  setPercent(below == kSteps.begin() ? kMinPercent : *(below - 1));
}

// One wheel notch is 120. Finer devices send less, so the rest is kept between calls: three deltas
// of 50 make one step and leave 30.
void TViewZoom::wheel(int angleDelta) {
  wheelRest_ += angleDelta;
  for (; wheelRest_ >= 120; wheelRest_ -= 120) zoomIn();
  for (; wheelRest_ <= -120; wheelRest_ += 120) zoomOut();
}

void TViewZoom::setFitRows(bool on) {
  if (on == fitRows_) return;
  fitRows_ = on;
  QSettings().setValue(kFitRowsKey, fitRows_);
  update();
  emit changed();
}

void TViewZoom::documentReplaced() {
  QTextDocument* d = editor_.document();
  connect(d->documentLayout(), &QAbstractTextDocumentLayout::update, this, &TViewZoom::layoutUpdated,
          Qt::UniqueConnection);
  connect(d->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, &TViewZoom::fixScrollBars,
          Qt::UniqueConnection);
  // The old document may still send this signal, which is why contentsChanged() checks its sender.
  connect(d, &QTextDocument::contentsChange, this, &TViewZoom::contentsChanged, Qt::UniqueConnection);
  sheet_ = isSheet(*d);
  widestRow_ = 0;
  firstRows_.stop();
  // With a visible viewport the first rows wait until viewportEvent() has seen a paint, so a long
  // sheet appears without delay. Otherwise they are measured right here, and the factor is settled
  // before the page is shown.
  firstRowsAfterPaint_ = editor_.viewport()->isVisible();
  if (!firstRowsAfterPaint_) measureRows(0, kRowsMeasuredAtOnce - 1);
  measureVisibleRows();
  update();
}

// The signal's rectangle is in document pixels and does not fit the scaled viewport, so the whole
// viewport is repainted.
void TViewZoom::layoutUpdated() {
  if (active()) editor_.viewport()->update();
}

void TViewZoom::contentsChanged(int from, int /*removed*/, int added) {
  const QTextDocument* d = editor_.document();
  if (sender() != d) return;
  const bool was = sheet_;
  sheet_ = isSheet(*d);
  if (sheet_ != was) {
    widestRow_ = 0;
    // Once the text is no sheet, measureRows() returns early and schedules nothing, so the update
    // is asked for here. It waits for the event loop because the document is still in the middle
    // of its change.
    if (!sheet_) QTimer::singleShot(0, this, &TViewZoom::update);
  }
  const int first = d->findBlock(from).blockNumber();
  // When the change reaches past the last character there is no such block, and the last block of
  // the document is taken instead.
  const QTextBlock end = d->findBlock(from + added);
  measureRows(std::max(0, first), end.isValid() ? end.blockNumber() : d->blockCount() - 1);
}

// Measures at most 500 rows a call: for rows 0 to 1999 it stops at 499, and the others are
// measured when scrolled into view. widestRow_ does not shrink here when a row gets shorter; it
// starts again from 0 with a new document or when the text becomes or stops being a sheet.
void TViewZoom::measureRows(int from, int to) {
  if (!sheet_) return;
  const QTextDocument& d = *editor_.document();
  to = std::min({to, d.blockCount() - 1, from + kRowsMeasuredAtOnce - 1});
  qreal widest = widestRow_;
  QTextBlock b = d.findBlockByNumber(from);
  for (int n = from; n <= to && b.isValid(); ++n, b = b.next()) widest = std::max(widest, widthNeeded(d, b));
  if (widest == widestRow_) return;
  widestRow_ = widest;
  // Called from a change of the document: the layout is not to be changed under it.
  QTimer::singleShot(0, this, &TViewZoom::update);
}

void TViewZoom::measureVisibleRows() {
  if (!sheet_ || !fitRows_) return;
  QAbstractTextDocumentLayout* layout = editor_.document()->documentLayout();
  // The scroll bar counts in document pixels, as hitTest() does, so its value needs no scaling.
  const qreal top = editor_.verticalScrollBar()->value();
  const int first = layout->hitTest(QPointF(0, top), Qt::FuzzyHit);
  const int last = layout->hitTest(QPointF(0, top + visibleHeight()), Qt::FuzzyHit);
  if (first < 0 || last < 0) return;
  const QTextDocument& d = *editor_.document();
  measureRows(d.findBlock(first).blockNumber(), d.findBlock(last).blockNumber());
}

// In document pixels: a viewport 600 pixels high at factor 1.5 shows 400.
qreal TViewZoom::visibleHeight() const { return editor_.viewport()->height() / factor_; }

void TViewZoom::update() {
  const int width = editor_.viewport()->width();
  qreal factor = percent_ / 100.0;
  int pageWidth = width > 0 ? int(std::floor(width / factor)) : -1;
  // Example: 800 pixels at 200 % give a page of 400. If the widest row needs 500, the factor drops
  // to 800 / 500 = 1.6 and the page becomes 500 wide. If the lower limit keeps the factor above
  // what the row needs, the page is cut to the viewport's width and long rows wrap.
  if (fitRows_ && sheet_ && width > 0) {
    const int needed = int(std::ceil(widestRow_));
    if (pageWidth < needed) {
      factor = std::max(kMinPercent / 100.0, qreal(width) / needed);
      pageWidth = factor * needed > width ? int(std::floor(width / factor)) : needed;
    }
  }
  const bool shownChanged = factor != factor_;
  factor_ = factor;
  // At exactly 1 the page follows the widget's width again and this class's caret timer rests.
  if (factor_ == 1.0) {
    blink_.stop();
    if (editor_.lineWrapMode() != QTextEdit::WidgetWidth) editor_.setLineWrapMode(QTextEdit::WidgetWidth);
  } else if (pageWidth > 0) {
    if (editor_.lineWrapMode() != QTextEdit::FixedPixelWidth) editor_.setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Compared first, so that repeated calls with an unchanged width do not lay the document out
    // again.
    if (editor_.lineWrapColumnOrWidth() != pageWidth) editor_.setLineWrapColumnOrWidth(pageWidth);
    if (blink_.interval() > 0) blink_.start();
  }
  // The ranges have to be right before ensureCaretVisible() scrolls, because a scroll bar cuts
  // values to its range.
  fixScrollBars();
  editor_.viewport()->update();
  if (shownChanged) {
    ensureCaretVisible();
    emit changed();
  }
}

void TViewZoom::fixScrollBars() {
  // setRange() below emits rangeChanged, which is connected to this very method; fixing_ stops it
  // from calling itself.
  if (!active() || fixing_) return;
  fixing_ = true;
  // The bars count in document pixels; a page is what the viewport shows of it.
  const QSizeF size = editor_.document()->documentLayout()->documentSize();
  const qreal shownHeight = visibleHeight();
  const qreal shownWidth = editor_.viewport()->width() / factor_;
  QScrollBar* v = editor_.verticalScrollBar();
  // A document 1000 pixels high of which 400 are shown scrolls from 0 to 600.
  v->setRange(0, std::max(0, int(std::ceil(size.height() - shownHeight))));
  v->setPageStep(std::max(1, int(shownHeight)));
  QScrollBar* h = editor_.horizontalScrollBar();
  h->setRange(0, std::max(0, int(std::ceil(size.width() - shownWidth))));
  h->setPageStep(std::max(1, int(shownWidth)));
  fixing_ = false;
}

void TViewZoom::ensureCaretVisible() {
  if (!active()) return;
  QScrollBar* v = editor_.verticalScrollBar();
  QScrollBar* h = editor_.horizontalScrollBar();
  // editor_ is a plain QTextEdit here, so cursorRect() is Qt's unscaled rectangle; adding the
  // scroll values turns it into a place in the document. With 400 pixels shown from 100 on, a
  // caret ending at 520 scrolls the bar to 120.
  const QRectF caret = QRectF(editor_.cursorRect()).translated(h->value(), v->value());
  const qreal shownHeight = visibleHeight();
  if (caret.top() < v->value()) v->setValue(int(std::floor(caret.top())));
  else if (caret.bottom() > v->value() + shownHeight) v->setValue(int(std::ceil(caret.bottom() - shownHeight)));
  const qreal shownWidth = editor_.viewport()->width() / factor_;
  if (caret.left() < h->value()) h->setValue(int(std::floor(caret.left())));
  else if (caret.right() > h->value() + shownWidth) h->setValue(int(std::ceil(caret.right() - shownWidth)));
}

bool TViewZoom::pageKey(QKeyEvent* e) {
  if (!active()) return false;
  const bool down = e->matches(QKeySequence::MoveToNextPage) || e->matches(QKeySequence::SelectNextPage);
  const bool up = e->matches(QKeySequence::MoveToPreviousPage) || e->matches(QKeySequence::SelectPreviousPage);
  if (!down && !up) return false;
  const bool select = e->matches(QKeySequence::SelectNextPage) || e->matches(QKeySequence::SelectPreviousPage);
  QScrollBar* v = editor_.verticalScrollBar();
  // A page is what the scaled view shows, not the viewport's own height: 600 pixels at factor 2
  // move the caret by 300 document pixels.
  const qreal step = (down ? 1 : -1) * visibleHeight();
  QTextCursor c = editor_.textCursor();
  const QRectF caret =
      QRectF(editor_.cursorRect(c)).translated(editor_.horizontalScrollBar()->value(), v->value());
  const QPointF target(caret.center().x(), caret.center().y() + step);
  int position = editor_.document()->documentLayout()->hitTest(target, Qt::FuzzyHit);
  // Where nothing is hit, the caret goes to the document's last position or its first.
  if (position < 0) position = down ? editor_.document()->characterCount() - 1 : 0;
  v->setValue(v->value() + int(step));
  c.setPosition(position, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
  editor_.setTextCursor(c);
  // Comes last, since the bar may have stopped at its end and the caret may have landed on a line
  // that is partly out of view.
  ensureCaretVisible();
  e->accept();
  return true;
}

void TViewZoom::paint(QEvent* e) {
  const QRect area = static_cast<QPaintEvent*>(e)->rect();
  QPainter p(editor_.viewport());
  const QPointF offset(editor_.horizontalScrollBar()->value(), editor_.verticalScrollBar()->value());
  // The scale is set first, so the translation after it counts in document pixels, like the scroll
  // bars.
  p.scale(factor_, factor_);
  p.translate(-offset);
  QAbstractTextDocumentLayout::PaintContext context;
  // The area to repaint is converted the same way: a top edge at 300 with factor 1.5 and the bar
  // at 100 is 300 / 1.5 + 100 = 300 in the document.
  context.clip = QRectF(QPointF(area.topLeft()) / factor_, QSizeF(area.size()) / factor_).translated(offset);
  p.setClipRect(context.clip);
  context.palette = editor_.palette();
  const QTextCursor cursor = editor_.textCursor();
  // Left unset, the context's cursor position is -1 and the layout draws no caret; this is how the
  // off phase of blinking shows.
  if (editor_.hasFocus() && caretOn_ && editor_.isEnabled() && !editor_.isReadOnly())
    context.cursorPosition = cursor.position();
  for (const QTextEdit::ExtraSelection& extra : editor_.extraSelections())
    context.selections.append({extra.cursor, extra.format});
  if (cursor.hasSelection()) {
    // As the editor shows a selection itself: in the colours of its focus.
    const QPalette::ColorGroup group = editor_.hasFocus() ? QPalette::Active : QPalette::Inactive;
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = cursor;
    selection.format.setBackground(context.palette.brush(group, QPalette::Highlight));
    selection.format.setForeground(context.palette.brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(&editor_);
    if (editor_.style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, &editor_))
      selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    context.selections.append(selection);
  }
  editor_.document()->documentLayout()->draw(&p, context);
}

bool TViewZoom::viewportEvent(QEvent* e, const std::function<bool(QEvent*)>& base) {
  // Stands before the active() test because a sheet shown unscaled must be measured too: its rows
  // may be what calls for a smaller factor. The timer first fires after this paint is done.
  if (e->type() == QEvent::Paint && firstRowsAfterPaint_) {
    firstRowsAfterPaint_ = false;
    firstRowsDone_ = 0;
    firstRows_.start(0);
  }
  if (!active()) return false;
  switch (e->type()) {
    case QEvent::Paint:
      paint(e);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* m = static_cast<QMouseEvent*>(e);
      // The local position alone is converted; scene and global positions stay those of the real
      // pointer.
      QMouseEvent scaled(m->type(), toUnzoomed(m->position()), m->scenePosition(), m->globalPosition(), m->button(),
                         m->buttons(), m->modifiers(), m->pointingDevice());
      scaled.setTimestamp(m->timestamp());
      base(&scaled);
      // Qt looks at the original event afterwards, so the handler's answer is copied back to it.
      e->setAccepted(scaled.isAccepted());
      return true;
    }
    case QEvent::DragMove:
    case QEvent::Drop: {
      auto* d = static_cast<QDropEvent*>(e);
      QDragMoveEvent move(toUnzoomed(d->position()).toPoint(), d->possibleActions(), d->mimeData(), d->buttons(),
                          d->modifiers());
      QDropEvent drop(toUnzoomed(d->position()), d->possibleActions(), d->mimeData(), d->buttons(), d->modifiers());
      // Qt's handlers expect the event class that belongs to the type, so a move is passed on as a
      // QDragMoveEvent and a drop as a QDropEvent.
      QDropEvent& scaled = e->type() == QEvent::Drop ? drop : move;
      scaled.setDropAction(d->dropAction());
      base(&scaled);
      // The drop action and the acceptance chosen by the handler go back into the original, from
      // which the drag's source learns the outcome.
      d->setDropAction(scaled.dropAction());
      e->setAccepted(scaled.isAccepted());
      return true;
    }
    default:
      // False leaves the event to the caller, as it does for events that carry no position to
      // convert.
      return false;
  }
}

}  // namespace tavelin
