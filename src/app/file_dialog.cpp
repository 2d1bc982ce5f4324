#include "app/file_dialog.h"

#include <QFileInfo>

namespace tavelin {

TFileDialog::TFileDialog(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder) {}

int TFileDialog::exec() {
  if (!chosen_.isEmpty()) {
    const QFileInfo last(chosen_);
    setDirectory(last.absolutePath());
    selectFile(last.fileName());
  }
  const int result = QFileDialog::exec();
  // The name as the dialog completed it: with its folder and its default extension.
  if (result == QDialog::Accepted && !selectedFiles().isEmpty()) chosen_ = selectedFiles().first();
  return result;
}

}  // namespace tavelin
