#include "app/files/file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/files/start_folder.h"

namespace tavelin {

QString dialogStartFolder() {
  const auto local = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
  return QFile::decodeName(
      tavelin::dialogStartFolder(local(QCoreApplication::applicationDirPath()),
                                 local(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
                                 local(QDir::homePath()))
          .c_str());
}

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
