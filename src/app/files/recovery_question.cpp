/*
 * Sorts the copies found in the recovery folder into offered and damaged ones, and asks a single
 * question about all the offered ones together. Recover then checks each copy against its record,
 * hands its bytes to the caller's open function and removes it only after that returns. A copy
 * that fails is left on disk and named in a warning at the end, without stopping the others.
 */
#include "app/files/recovery_question.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/common/translation.h"
#include "core/files/file_read.h"
#include "core/files/state_folder.h"
#include "core/recovery/recovery_copies.h"

namespace tavelin {

namespace {

QString documentName(const FoundCopy& c) {
  // Without a record the copy's id is the only name there is; a record with an empty path belongs
  // to a document never saved to a file.
  if (!c.record) return QString::fromStdString(c.id);
  if (c.record->document.empty()) return Texts::tr(kUntitled);
  return QFileInfo(QFile::decodeName(QByteArray::fromStdString(c.record->document))).fileName();
}

QString describe(const FoundCopy& c) {
  // Needs a copy that has its record; it is called just for offered ones.
  const RecoveryRecord& r = *c.record;
  const QString when = QLocale().toString(QDateTime::fromSecsSinceEpoch(r.changedAt), QLocale::ShortFormat);
  const QString counts = Texts::tr("Known %1 \u00B7 Well known %2 \u00B7 Unmarked %3")
                             .arg(r.counts[WordMark::Known])
                             .arg(r.counts[WordMark::WellKnown])
                             .arg(r.counts[WordMark::Unmarked]);
  return QString("%1 \u2014 %2 \u2014 %3").arg(documentName(c), when, counts);
}

QString damagedText(const QString& folder, const QStringList& names) {
  return formatMessage(Texts::tr(kRecoveryDamaged), folder) + "\n" + names.join("\n");
}

}  // namespace

void offerRecoveryCopies(QWidget* parent, const std::function<void(const RecoveredCopy&)>& open) {
  const std::string base = stateFolder();
  if (base.empty()) return;
  const std::string folder = base + "/recovery";
  const QString shownFolder = QFile::decodeName(QByteArray::fromStdString(folder));
  std::vector<FoundCopy> offered;
  QStringList lines, damaged;
  for (FoundCopy& c : findCopies(folder, ThisProcess::current())) {
    if (c.state == CopyState::Damaged) damaged << documentName(c);
    if (c.state != CopyState::Offered) continue;
    // The line is made before the copy is moved into the offered list, which leaves c without its
    // contents.
    lines << describe(c);
    offered.push_back(std::move(c));
  }
  // With nothing to recover there is no question, but damaged copies are still reported.
  if (offered.empty()) {
    if (!damaged.isEmpty())
      QMessageBox(QMessageBox::Warning, kAppTitle, damagedText(shownFolder, damaged), QMessageBox::Ok, parent).exec();
    return;
  }
  QMessageBox box(QMessageBox::Question, kAppTitle, Texts::tr(kRecoveryQuestion), QMessageBox::NoButton, parent);
  box.setObjectName("RecoveryQuestion");
  QString details = lines.join("\n");
  if (!damaged.isEmpty()) details += "\n\n" + damagedText(shownFolder, damaged);
  box.setInformativeText(details);
  QPushButton* recover = box.addButton(Texts::tr("Recover"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(Texts::tr("Discard"), QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton(Texts::tr(kLater), QMessageBox::RejectRole);
  box.setDefaultButton(recover);
  // Esc and the close box keep every copy.
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == discard) {
    // Only the offered copies go; the damaged ones named in the box stay in the folder.
    for (const FoundCopy& c : offered) removeCopy(folder, c.id);
    return;
  }
  // Later leaves here with every copy still on disk.
  if (box.clickedButton() != recover) return;
  QStringList failed;
  for (const FoundCopy& c : offered) {
    FileReadResult read = readWholeFile(c.copyPath(), std::size_t(c.record->copySize));
    try {
      // Bytes that could not be read, or whose hash differs from the record's, never reach open.
      if (read.error || contentHash(read.bytes) != c.record->copyHash) throw UserError({});
      open({QFile::decodeName(QByteArray::fromStdString(c.record->document)), c.record->identity,
            std::move(read.bytes)});
      // Reached only when open did not throw, so the copy outlives a failed load.
      removeCopy(folder, c.id);
    } catch (const SilentAbort&) {
      // A load the user cancels ends in SilentAbort; its copy is kept too, and the loop goes on to
      // the next.
      failed << documentName(c);
    } catch (const std::exception&) {
      failed << documentName(c);
    }
  }
  if (!failed.isEmpty())
    QMessageBox(QMessageBox::Warning, kAppTitle, damagedText(shownFolder, failed), QMessageBox::Ok, parent).exec();
}

}  // namespace tavelin
