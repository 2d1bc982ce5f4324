/*
 * Paints a label's text cut to the present width, while text() stays whole for the size hint and
 * the tool tip.
 */
#include "app/panels/elided_panel.h"

#include <QPainter>
#include <QStyle>

namespace tavelin {

TElidedPanel::TElidedPanel(QWidget* parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TElidedPanel::setPanelText(const QString& text) {
  setText(text);
  setToolTip(text);
}

// Width 0 lets a layout squeeze the panel as far as it must; the height stays QLabel's.
QSize TElidedPanel::minimumSizeHint() const {
  return {0, QLabel::minimumSizeHint().height()};
}

void TElidedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect room = contentsRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
  style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace tavelin
