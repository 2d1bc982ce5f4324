// The editor's view zoom: how large the page is shown, never the document.
// The document is laid out at the viewport's width divided by the zoom (so
// its line counts stay those of Qt's layout at the width it lays out), and the
// viewport is painted and hit-tested at that scale: mouse positions are
// divided by the zoom on the way in, the painter multiplies on the way out,
// and the scroll bars count in the document's pixels. With Fit Rows on, a
// study sheet whose widest row would wrap is shown smaller, just enough that
// no row wraps.
#pragma once

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <functional>

class QEvent;
class QKeyEvent;
class QTextEdit;

namespace tavelin {

class TViewZoom : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMinPercent = 50;
  static constexpr int kMaxPercent = 300;

  explicit TViewZoom(QTextEdit& editor);

  // The zoom asked for, in whole percent.
  int percent() const { return percent_; }
  void setPercent(int percent);
  void zoomIn();
  void zoomOut();
  void actualSize() { setPercent(100); }
  // Ctrl+wheel: one notch (120) a step.
  void wheel(int angleDelta);

  bool fitRows() const { return fitRows_; }
  void setFitRows(bool on);

  // The scale the page is shown at: the zoom asked for, or less where Fit Rows
  // shrinks a sheet; and that in whole percent.
  qreal factor() const { return factor_; }
  int shownPercent() const;
  bool active() const { return factor_ != 1.0; }

  // The editor's hooks. viewportEvent: true when the zoom took the event;
  // `base` hands an event on as the editor's own base class would take it.
  bool viewportEvent(QEvent* e, const std::function<bool(QEvent*)>& base);
  void viewportResized() { update(); }
  // A position in the viewport as the unzoomed editor would see it.
  QPointF toUnzoomed(const QPointF& viewportPoint) const { return viewportPoint / factor_; }
  // Page Up and Page Down move by what the view shows; true when taken.
  bool pageKey(QKeyEvent* e);
  // Brings the caret into the part of the document that is shown.
  void ensureCaretVisible();
  // The document changed, scrolled, or is another one.
  void documentReplaced();

 signals:
  // The shown zoom or the one asked for changed.
  void changed();

 private:
  void update();
  void layoutUpdated();
  void contentsChanged(int from, int removed, int added);
  void fixScrollBars();
  void paint(QEvent* e);
  void measureRows(int from, int to);
  void measureVisibleRows();
  qreal visibleHeight() const;

  QTextEdit& editor_;
  int percent_ = 100;
  bool fitRows_ = true;
  qreal factor_ = 1.0;
  int pageWidth_ = -1;
  // The widest sheet row measured (document pixels, margins included); 0 off a sheet.
  qreal widestRow_ = 0;
  bool sheet_ = false;
  int wheelRest_ = 0;
  bool caretOn_ = true;
  QTimer blink_;
  QTimer remeasure_;
  // The first rows of a sheet just come in, past the shown ones: measured
  // after the view's first paint, which waits only for the rows it shows.
  QTimer firstRows_;
  bool firstRowsAfterPaint_ = false;
  int firstRowsDone_ = 0;
  bool fixing_ = false;
};

}  // namespace tavelin
