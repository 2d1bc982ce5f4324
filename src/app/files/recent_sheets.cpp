/*
 * Keeps the list in two parallel settings entries, files and counts, where the same index means
 * the same document. Changes read both lists, edit them in step and go through save, which writes
 * them together and works out the folders for the open dialog. Nothing but those folders is
 * cached: the menu and the lookups read the settings each time, and the menu is rebuilt whenever
 * it is about to show.
 */
#include "app/files/recent_sheets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include "app/common/messages.h"
#include "app/common/translation.h"

namespace tavelin {

namespace {

const char* const kFilesKey = "RecentSheets/files";
const char* const kCountsKey = "RecentSheets/counts";

}  // namespace

TRecentSheets::TRecentSheets(QMenu* menu, QFileDialog* dialog, QObject* parent)
    : QObject(parent), menu_(menu), dialog_(dialog) {
  connect(menu_, &QMenu::aboutToShow, this, &TRecentSheets::fillMenu);
  fillMenu();
}

QStringList TRecentSheets::files() const { return QSettings().value(kFilesKey).toStringList(); }

QString TRecentSheets::countsOf(const QString& fileName) const {
  const QStringList all = files();
  const QStringList counts = QSettings().value(kCountsKey).toStringList();
  const int i = int(all.indexOf(QFileInfo(fileName).absoluteFilePath()));
  // value(i) gives an empty string when the counts list is shorter than the files list.
  return i >= 0 ? counts.value(i) : QString();
}

void TRecentSheets::save(const QStringList& files, const QStringList& counts) {
  QSettings settings;
  settings.setValue(kFilesKey, files);
  settings.setValue(kCountsKey, counts);
  QStringList folders;
  // Each folder goes in once, in the order of its newest file.
  for (const QString& f : files)
    if (const QString folder = QFileInfo(f).absolutePath(); !folders.contains(folder)) folders << folder;
  folders_ = folders;
  foldersChanged_ = true;
  if (dialog_) dialog_->setHistory(folders);
}

void TRecentSheets::teach(QFileDialog* dialog) {
  dialog_ = dialog;
  // Before the first save folders_ is still empty, and passing it on would wipe the dialog's own
  // history.
  if (foldersChanged_) dialog_->setHistory(folders_);
}

void TRecentSheets::note(const QString& fileName, const QString& counts) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList all = files();
  QStringList allCounts = QSettings().value(kCountsKey).toStringList();
  while (allCounts.size() < all.size()) allCounts << QString();
  const int i = int(all.indexOf(path));
  // Must be read before the old entry is removed, as i points at something else afterwards.
  const QString kept = counts.isEmpty() && i >= 0 ? allCounts[i] : counts;
  if (i >= 0) {
    all.removeAt(i);
    allCounts.removeAt(i);
  }
  all.prepend(path);
  allCounts.prepend(kept);
  // Both lists are cut to the same length, so an eleventh file drops off with its counts.
  save(all.mid(0, kKept), allCounts.mid(0, kKept));
}

void TRecentSheets::remove(const QString& fileName) {
  QStringList all = files();
  QStringList allCounts = QSettings().value(kCountsKey).toStringList();
  // Compared as given, without making the path absolute, so the caller passes an entry as it
  // stands in the list.
  const int i = int(all.indexOf(fileName));
  if (i < 0) return;
  all.removeAt(i);
  if (i < allCounts.size()) allCounts.removeAt(i);
  save(all, allCounts);
}

void TRecentSheets::clear() { save({}, {}); }

void TRecentSheets::fillMenu() {
  menu_->clear();
  const QStringList all = files();
  const QStringList counts = QSettings().value(kCountsKey).toStringList();
  for (int i = 0; i < all.size(); ++i) {
    const QString file = all[i];
    const bool found = QFileInfo(file).isFile();
    // The first nine entries get the mnemonics 1 to 9 and the tenth gets 0, since 10 % 10 is 0. An
    // ampersand in the name is doubled to show as itself: "A&B" in first place becomes "&1 A&&B".
    QString text = QString("&%1 %2").arg((i + 1) % 10).arg(QFileInfo(file).fileName().replace('&', "&&"));
    if (!counts.value(i).isEmpty()) text += QString::fromUtf8(" \u2014 ") + counts.value(i);
    if (!found) text += ' ' + Texts::tr("(not found)");
    QAction* a = menu_->addAction(text);
    a->setObjectName(QString("RecentSheet%1").arg(i + 1));
    a->setStatusTip(QDir::toNativeSeparators(file));
    a->setData(found);
    // Uses the file's state from when the menu was filled, so the click does what the entry's text
    // says.
    connect(a, &QAction::triggered, this, [this, file, found] {
      if (found) return emit chosen(file);
      remove(file);
      showNotice(menu_->parentWidget() ? menu_->parentWidget()->window() : nullptr,
                 formatMessage(Texts::tr(kRecentNotFound), QDir::toNativeSeparators(file)));
    });
  }
  if (!all.isEmpty()) menu_->addSeparator();
  QAction* clearAll = menu_->addAction(Texts::tr("&Clear Recent"));
  clearAll->setObjectName("ClearRecentSheets");
  clearAll->setEnabled(!all.isEmpty());
  connect(clearAll, &QAction::triggered, this, &TRecentSheets::clear);
}

}  // namespace tavelin
