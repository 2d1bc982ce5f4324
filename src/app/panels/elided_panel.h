// TElidedPanel: a status bar panel that gives way in a narrow window. Its text
// shows cut short with an ellipsis where the panel is narrower than the text,
// whole in its tool tip; it asks for the text's width but never insists on it,
// so a long text never widens the window.
#pragma once

#include <QLabel>

namespace tavelin {

class TElidedPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TElidedPanel(QWidget* parent = nullptr);
  void setPanelText(const QString& text);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace tavelin
