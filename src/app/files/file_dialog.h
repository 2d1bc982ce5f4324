// TFileDialog: the open and save dialogs. Each use proposes the file last
// chosen in it, in that file's folder; Qt's own dialog would keep the text as
// typed and the folder it was showing, however the file was reached.
#pragma once

#include <QFileDialog>
#include <functional>

namespace tavelin {

// Where the program's file dialogs start: its own folder, or the user's
// documents (or home) when that folder is a build tree or cannot be written to.
QString dialogStartFolder();

// Closes the dialog's file-name completion list whenever the dialog closes: Qt
// leaves it on screen, where it takes the next key.
void closeCompletionsWithDialog(QFileDialog* dialog);

// A file dialog made the first time it is asked for. Qt's dialog builds its
// views, the model of the folder and the watch on it as it is made: megabytes,
// and the faces of its lists, that a window which opens no dialog does without.
class FileDialogOnDemand {
 public:
  explicit FileDialogOnDemand(std::function<QFileDialog*()> make) : make_(std::move(make)) {}
  FileDialogOnDemand(const FileDialogOnDemand&) = delete;
  FileDialogOnDemand& operator=(const FileDialogOnDemand&) = delete;
  QFileDialog* get() {
    if (!dialog_) dialog_ = make_();
    return dialog_;
  }
  QFileDialog* operator->() { return get(); }

 private:
  std::function<QFileDialog*()> make_;
  QFileDialog* dialog_ = nullptr;  // owned by its parent widget
};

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
