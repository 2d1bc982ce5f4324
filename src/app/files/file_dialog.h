// TFileDialog: the open and save dialogs. Each use proposes the file last
// chosen in it, in that file's folder; Qt's own dialog would keep the text as
// typed and the folder it was showing, however the file was reached.
#pragma once

#include <QFileDialog>

namespace tavelin {

// Where the program's file dialogs start: its own folder, or the user's
// documents (or home) when that folder is a build tree or cannot be written to.
QString dialogStartFolder();

class TFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  TFileDialog(QWidget* parent, const QString& caption, const QString& folder);
  int exec() override;

 private:
  QString chosen_;
};

}  // namespace tavelin
