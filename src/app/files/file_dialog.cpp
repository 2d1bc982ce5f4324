/*
 * Picks the folder where file dialogs start and runs dialogs that remember the last accepted file.
 * Each exec first restores that file as the proposal, then records the new choice, which
 * chosenFile hands out.
 */
#include "app/files/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/files/start_folder.h"

namespace tavelin {

QString dialogStartFolder() {
  const auto local = [](const QString& path) { return QFile::encodeName(path).toStdString(); };
  // Paths cross to the three-argument overload as bytes in the file system's encoding and are
  // decoded on return.
  return QFile::decodeName(
      tavelin::dialogStartFolder(local(QCoreApplication::applicationDirPath()),
                                 local(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
                                 local(QDir::homePath()))
          .c_str());
}

void closeCompletionsWithDialog(QFileDialog* dialog) {
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
    // Completers are looked up when the dialog finishes, so one set after this call is covered
    // too.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
      if (QAbstractItemView* list = completer->popup(); list && list->isVisible()) list->hide();
  });
}

TFileDialog::TFileDialog(QWidget* parent, const QString& caption, const QString& folder)
    : QFileDialog(parent, caption, folder) {
  closeCompletionsWithDialog(this);
}

int TFileDialog::exec() {
  if (!chosen_.isEmpty()) {
    const QFileInfo last(chosen_);
    setDirectory(last.absolutePath());
    selectFile(last.fileName());
  }
  // A cancelled run leaves chosen_ alone, so the next one proposes the last accepted file again.
  const int result = QFileDialog::exec();
  // The name as the dialog completed it: with its folder and its default extension.
  if (result == QDialog::Accepted && !selectedFiles().isEmpty()) {
    chosen_ = selectedFiles().first();
    const QFileInfo name(chosen_);
    if (!openSuffix_.isEmpty() && !name.exists() && name.suffix().isEmpty()) chosen_ += "." + openSuffix_;
  }
  return result;
}

}  // namespace tavelin
