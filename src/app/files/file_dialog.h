// TFileDialog: the open and save dialogs. Each use proposes the file last
// chosen in it, in that file's folder; Qt's own dialog would keep the text as
// typed and the folder it was showing, however the file was reached.
#pragma once

#include <QFileDialog>

namespace tavelin {

// Where the program's file dialogs start: its own folder, or the user's
// documents (or home) when that folder is a build tree or cannot be written to.
QString dialogStartFolder();

// Closes the dialog's file-name completion list whenever the dialog closes: Qt
// leaves it on screen, where it takes the next key.
void closeCompletionsWithDialog(QFileDialog* dialog);

class TFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  TFileDialog(QWidget* parent, const QString& caption, const QString& folder);
  int exec() override;
  // For an open dialog: a chosen name that does not exist, and has no extension,
  // gets this one; a name that exists is opened as it is.
  void setOpenSuffix(const QString& suffix) { openSuffix_ = suffix; }
  // The file chosen at the last accepted use.
  const QString& chosenFile() const { return chosen_; }

 private:
  QString chosen_;
  QString openSuffix_;
};

}  // namespace tavelin
