/*
 * Asks before a save replaces a file that changed on disk, then writes the bytes and turns a
 * failed write into a UserError with the system's reason. writeDocumentFile makes no such check
 * itself, so mayOverwrite has to come first. The FileIdentity it returns describes the file just
 * written and can serve as `known` at the next save.
 */
#include "app/saving.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/errors.h"
#include "app/remain.h"
#include "core/file_write.h"
#include "core/io_errors.h"
#include "app/translation.h"

namespace tavelin {

namespace {

const char* const kChangedOnDisk =
    QT_TRANSLATE_NOOP("Tavelin", "%s has been changed by another program since it was opened. Overwrite it?");

std::string systemPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

bool confirmYesOrNo(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, Texts::tr("Confirm"), text, QMessageBox::NoButton, parent);
  QPushButton* yes = box.addButton(Texts::tr("&Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(Texts::tr("&No"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  // Closing the box counts as No, the escape button, so only Yes gives true.
  return box.clickedButton() == yes;
}

bool mayOverwrite(QWidget* parent, const QString& fileName, const FileIdentity& known) {
  // Every state except Changed passes without a question.
  if (diskStateOf(systemPath(fileName), known) != DiskState::Changed) return true;
  // The other program's work is what a careless Enter or Esc keeps.
  return confirmYesOrNo(parent, formatMessage(Texts::tr(kChangedOnDisk), fileName));
}

FileIdentity writeDocumentFile(const QString& fileName, const std::string& bytes) {
  const FileWriteResult r = writeFileSafely(systemPath(fileName), bytes);
  const QString reason = QString::fromStdString(systemErrorText(r.error));
  switch (r.stage) {
    case WriteStage::Done:
      return r.identity;
    case WriteStage::Create:
      throw UserError(formatMessage(Texts::tr("Cannot create file %s"), QFileInfo(fileName).absoluteFilePath()), reason);
    // Leaves the switch for the throw below, so no path ends without a result or an exception.
    case WriteStage::Write:
      break;
  }
  throw UserError(Texts::tr("Failed to Save Stream"), reason);
}

}  // namespace tavelin
