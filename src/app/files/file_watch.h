// Watches the document's file for another program's change: a write, a
// replacement by rename (as sync tools and Tavelin's own save do) or a removal.
// The program's own saves are told apart by the file's identity, which a save
// hands back to the watch.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/files/file_identity.h"

namespace tavelin {

class FileWatch : public QObject {
  Q_OBJECT
 public:
  explicit FileWatch(QObject* parent = nullptr);
  // Watches `path` (nothing when empty), which is as `known` says; again after every save.
  void follow(const QString& path, const FileIdentity& known);

 signals:
  // Once for each state of the file that differs from what the program read or wrote last.
  void changed();
  void gone();

 private:
  void look();

  QFileSystemWatcher watcher_;
  QTimer settle_;
  QString path_;
  FileIdentity known_;
  // The file's stat when it was last reported, so one change is reported once.
  QString reported_;
};

}  // namespace tavelin
