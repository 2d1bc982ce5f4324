/*
 * Guards and performs a save: the file on disk is compared with its remembered identity, then
 * written, and the identity that the write returns is what the next comparison needs as `known`.
 */
#include "app/files/saving.h"

#include <QFile>
#include <QFileInfo>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "core/files/file_write.h"
#include "core/files/io_errors.h"
#include "app/common/translation.h"

namespace tavelin {

namespace {

// Encodes the name as Qt does for its own file calls, so both reach the same file.
std::string systemPath(const QString& fileName) { return QFile::encodeName(fileName).toStdString(); }

}  // namespace

bool mayOverwrite(QWidget* parent, const QString& fileName, const FileIdentity& known) {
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
      // The absolute path shows which folder a relative name led to.
      throw UserError(formatMessage(Texts::tr(kCannotCreateFile), QFileInfo(fileName).absoluteFilePath()), reason);
    case WriteStage::Write:
      break;
  }
  // Standing after the switch, this also catches any stage without a case, so no failure returns
  // as a success.
  throw UserError(Texts::tr(kFailedToSave), reason);
}

}  // namespace tavelin
