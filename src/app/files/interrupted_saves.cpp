/*
 * Takes the journal's interrupted saves one at a time, with a modal box for each, and acts on the
 * button clicked before asking about the next.
 */
#include "app/files/interrupted_saves.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/common/translation.h"
#include "core/files/io_errors.h"
#include "core/files/save_journal.h"

namespace tavelin {

void offerInterruptedSaves(QWidget* parent) {
  for (const InterruptedSave& save : interruptedSaves()) {
    // The target is kept as bytes in the file system's encoding, so it is decoded as a file name,
    // not as UTF-8.
    const QString name = QFile::decodeName(QByteArray::fromStdString(save.target));
    QMessageBox box(QMessageBox::Question, Texts::tr("Confirm"), formatMessage(Texts::tr(kSaveInterrupted), name),
                    QMessageBox::NoButton, parent);
    QPushButton* restore = box.addButton(Texts::tr(kRestore), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(Texts::tr(kKeepAsItIs), QMessageBox::DestructiveRole);
    QPushButton* later = box.addButton(Texts::tr(kLater), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(later);
    box.exec();
    // Later and Esc match neither branch, so nothing is called for that save.
    if (box.clickedButton() == keep) {
      forgetInterruptedSave(save);
    } else if (box.clickedButton() == restore) {
      // Zero means restored; an error is shown and the loop goes on.
      if (const int error = restoreInterruptedSave(save))
        showErrorReport(parent, formatMessage(Texts::tr(kCannotRestore), name),
                        QString::fromStdString(systemErrorText(error)));
    }
  }
}

}  // namespace tavelin
