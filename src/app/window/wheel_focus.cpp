#include "app/window/wheel_focus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tavelin {

namespace {

class WheelOnlyWithFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Wheel) return false;
    auto* box = static_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == box || box->isAncestorOf(focus))) return false;
    // Passed on to the parents, as if the box were not there.
    e->ignore();
    return true;
  }
};

}  // namespace

void takeWheelOnlyWithFocus(QWidget* box) {
  // A turn of the wheel does not give the box the focus either.
  box->setFocusPolicy(Qt::StrongFocus);
  box->installEventFilter(new WheelOnlyWithFocus(box));
}

}  // namespace tavelin
