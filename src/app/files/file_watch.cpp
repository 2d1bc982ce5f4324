#include "app/files/file_watch.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace tavelin {

namespace {

// Another program's writes often come in several steps; the file is looked at
// once they have settled.
constexpr int kSettleMs = 200;

// What stat says of the file now, as text, or "gone".
QString statOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return "gone";
  return QString("%1:%2:%3:%4.%5")
      .arg(st.st_dev)
      .arg(st.st_ino)
      .arg(st.st_size)
      .arg(st.st_mtim.tv_sec)
      .arg(st.st_mtim.tv_nsec);
}

}  // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] { look(); });
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
  // A replacement by rename ends the watch on the old file; the folder tells of the new one.
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

void FileWatch::follow(const QString& path, const FileIdentity& known) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  path_ = path;
  known_ = known;
  reported_.clear();
  if (path.isEmpty()) return;
  watcher_.addPath(QFileInfo(path).absolutePath());
  watcher_.addPath(path);
}

void FileWatch::look() {
  if (path_.isEmpty()) return;
  // A question or dialog of the window is answered first.
  if (QApplication::activeModalWidget()) {
    settle_.start();
    return;
  }
  if (QFileInfo::exists(path_) && !watcher_.files().contains(path_)) watcher_.addPath(path_);
  const QString now = statOf(path_);
  if (now == reported_) return;
  switch (diskStateOf(QFile::encodeName(path_).toStdString(), known_)) {
    case DiskState::Unchanged:
      return;
    case DiskState::Changed:
      reported_ = now;
      emit changed();
      return;
    case DiskState::Gone:
      reported_ = now;
      emit gone();
      return;
  }
}

}  // namespace tavelin
