// Keeps a recovery copy of the window's document while it has unsaved
// changes: taken a short while after the last change, read from the editor's
// document in slices between events, written on a thread of its own.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/file_identity.h"
#include "core/model/rich_text.h"
#include "core/recovery/copy_schedule.h"
#include "core/recovery/recovery_copies.h"

class QTextDocument;
class QThread;

namespace tavelin {

class ParagraphReader;

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  explicit RecoveryKeeper(QObject* parent = nullptr);
  ~RecoveryKeeper() override;

  // The document whose changes are kept; again after every replacement.
  void attach(QTextDocument* document);
  // The file the document saves to (empty for an untitled one), as it was opened or last saved.
  void setFile(const QString& path, const FileIdentity& identity);
  // Takes and writes the copy at once, and waits for it, when changes wait for one.
  void keepNow();
  // Runs `next` once every change so far is in a copy on disk: before something
  // the program knows may end it. A short document's copy is written at once; a
  // long one's is taken in slices as usual, and `next` waits for it.
  void keepThen(std::function<void()> next);
  // The changes are saved or dropped: the copy goes.
  void drop();
  // The copy's record, when one is on disk (for a look from outside).
  QString recordPath() const;

 signals:
  // A copy could not be written; said once until a copy is written again.
  void failed(const QString& message);

 private:
  void changed();
  void arm();
  void startSnapshot();
  void slice();
  bool copyBlocks(qint64 budgetNs);
  void startWrite();
  void written();
  void waitForWrite();

  QPointer<QTextDocument> document_;
  QString path_;
  FileIdentity identity_;
  ThisProcess self_;
  std::string id_;
  int generation_ = 0;
  std::string copy_;  // the file name of the copy on disk, or empty
  std::string folder_;
  CopySchedule schedule_;
  QElapsedTimer clock_;
  QTimer due_, slices_;
  // The snapshot being taken: blocks before next_ are copied; those in
  // [dirtyFrom_, dirtyTo_) changed after they were and are copied again.
  bool taking_ = false;
  int blockCount_ = 0, next_ = 0, dirtyFrom_ = 0, dirtyTo_ = 0;
  std::vector<Paragraph> paragraphs_;
  std::unique_ptr<ParagraphReader> reader_;
  // The write on its way: what it writes and what came of it.
  QThread* writer_ = nullptr;
  struct Write;
  std::shared_ptr<Write> write_;
  bool failing_ = false;
  // What waits for the copy of generation afterGeneration_ to be on disk.
  std::vector<std::function<void()>> afterCopy_;
  int afterGeneration_ = 0;
  void runAfterCopy();
};

}  // namespace tavelin
