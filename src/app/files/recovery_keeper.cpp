#include "app/files/recovery_keeper.h"

#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <atomic>

#include "app/common/messages.h"
#include "app/common/translation.h"
#include "app/document/document_bridge.h"
#include "core/files/io_errors.h"
#include "core/files/state_folder.h"

namespace tavelin {

namespace {

// A slice of the snapshot reads blocks for this long before the events go on.
constexpr qint64 kSliceNs = 4'000'000;
// A document of up to this many paragraphs is copied at once before a risky
// command, in well under a tenth of a second; a longer one in slices first.
constexpr int kAtOnceParagraphs = 10000;

std::atomic<int> copySerial{0};

}  // namespace

struct RecoveryKeeper::Write {
  std::string folder, id, previous;
  int generation = 0;
  Document document;
  RecoveryRecord record;
  int error = 0;
  std::string written;
};

RecoveryKeeper::RecoveryKeeper(QObject* parent)
    : QObject(parent), self_(ThisProcess::current()), id_(newCopyId(self_, ++copySerial)) {
  clock_.start();
  due_.setSingleShot(true);
  connect(&due_, &QTimer::timeout, this, [this] { startSnapshot(); });
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, [this] { slice(); });
}

RecoveryKeeper::~RecoveryKeeper() {
  // The copy stays as the write leaves it: a window that goes without its close keeps its work.
  if (writer_) {
    writer_->wait();
    delete writer_;
  }
}

void RecoveryKeeper::attach(QTextDocument* document) {
  if (document_) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  taking_ = false;
  slices_.stop();
  connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    if (taking_) {
      if (document_->blockCount() != blockCount_) {
        startSnapshot();  // paragraphs came or went: the blocks copied so far no longer line up
        return;
      }
      const int first = document_->findBlock(from).blockNumber();
      const int last = std::min(document_->findBlock(from + added).blockNumber() + 1, next_);
      if (first < last) {
        dirtyFrom_ = dirtyFrom_ < dirtyTo_ ? std::min(dirtyFrom_, first) : first;
        dirtyTo_ = std::max(dirtyTo_, last);
      }
    }
    changed();
  });
  connect(document, &QTextDocument::modificationChanged, this, [this](bool modified) {
    if (modified) changed();
    else drop();
  });
  // A document that comes without unsaved changes (opened, reloaded, new) ends
  // the copy of the one before, whose changes were saved or let go.
  if (document->isModified()) changed();
  else drop();
  // What waited was for the document that left.
  if (!afterCopy_.empty()) runAfterCopy();
}

void RecoveryKeeper::setFile(const QString& path, const FileIdentity& identity) {
  path_ = path;
  identity_ = identity;
}

QString RecoveryKeeper::recordPath() const {
  return copy_.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(folder_ + "/" + id_ + ".record"));
}

void RecoveryKeeper::changed() {
  if (!document_ || !document_->isModified()) return;
  schedule_.changed(clock_.elapsed());
  if (!taking_) arm();
}

void RecoveryKeeper::arm() {
  const auto due = schedule_.dueAt();
  if (!due || writer_) return;  // a write on its way arms the next when it ends
  due_.start(int(std::max<qint64>(0, *due - clock_.elapsed())));
}

void RecoveryKeeper::startSnapshot() {
  due_.stop();
  if (!document_ || !document_->isModified() || writer_) return;
  taking_ = true;
  blockCount_ = document_->blockCount();
  next_ = dirtyFrom_ = dirtyTo_ = 0;
  paragraphs_.clear();
  paragraphs_.reserve(std::size_t(blockCount_));
  reader_ = std::make_unique<ParagraphReader>(*document_);
  schedule_.taken();  // what changes from here on is copied into this snapshot
  slices_.start();
}

bool RecoveryKeeper::copyBlocks(qint64 budgetNs) {
  QElapsedTimer t;
  t.start();
  QTextBlock b = document_->findBlockByNumber(next_);
  while (next_ < blockCount_) {
    paragraphs_.push_back(reader_->read(b));
    b = b.next();
    ++next_;
    if (budgetNs && (next_ & 63) == 0 && t.nsecsElapsed() > budgetNs) return false;
  }
  while (dirtyFrom_ < dirtyTo_) {
    const int n = dirtyFrom_++;
    paragraphs_[std::size_t(n)] = reader_->read(document_->findBlockByNumber(n));
    if (budgetNs && t.nsecsElapsed() > budgetNs) return false;
  }
  return true;
}

void RecoveryKeeper::slice() {
  if (!taking_ || !document_) {
    slices_.stop();
    return;
  }
  if (copyBlocks(kSliceNs)) startWrite();
}

void RecoveryKeeper::startWrite() {
  slices_.stop();
  taking_ = false;
  reader_.reset();
  auto w = std::make_shared<Write>();
  w->id = id_;
  w->previous = copy_;
  w->generation = ++generation_;
  w->document.paragraphs = std::move(paragraphs_);
  paragraphs_ = {};
  w->record.document = path_.toStdString();
  w->record.identity = identity_;
  w->record.pid = self_.pid;
  w->record.host = self_.host;
  w->record.bootId = self_.bootId;
  write_ = w;
  writer_ = QThread::create([w] {
    int error = 0;
    w->folder = makeStateSubfolder("recovery", &error);
    w->error = w->folder.empty() ? error : writeCopy(w->folder, w->id, w->generation, w->document, w->record,
                                                      w->previous, &w->written);
    w->document = {};
  });
  connect(writer_, &QThread::finished, this, [this] { written(); });
  writer_->start(QThread::LowPriority);
}

void RecoveryKeeper::written() {
  if (!writer_) return;
  writer_->wait();
  delete writer_;
  writer_ = nullptr;
  const std::shared_ptr<Write> w = std::move(write_);
  if (w->error == 0) {
    folder_ = w->folder;
    copy_ = w->written;
    failing_ = false;
  } else if (!failing_) {
    failing_ = true;
    emit failed(formatMessage(Texts::tr(kRecoveryWriteFailed), QString::fromStdString(systemErrorText(w->error))));
  }
  if (!document_ || !document_->isModified()) {
    drop();
    return;
  }
  if (!afterCopy_.empty() && w->generation >= afterGeneration_) runAfterCopy();
  if (!afterCopy_.empty()) startSnapshot();  // what waits needs the changes made during that write too
  else arm();
}

void RecoveryKeeper::runAfterCopy() {
  const std::vector<std::function<void()>> waiting = std::move(afterCopy_);
  afterCopy_.clear();
  for (const auto& next : waiting) next();
}

void RecoveryKeeper::keepThen(std::function<void()> next) {
  const bool due = document_ && document_->isModified() && (schedule_.dueAt() || taking_);
  if (!due && !writer_) return next();
  if (document_ && document_->blockCount() <= kAtOnceParagraphs) {
    keepNow();
    return next();
  }
  afterCopy_.push_back(std::move(next));
  // The copy being taken holds every change up to its end; one being written
  // holds them only when nothing changed since it was taken.
  afterGeneration_ = generation_ + (taking_ || due ? 1 : 0);
  if (!taking_ && !writer_) startSnapshot();
}

void RecoveryKeeper::waitForWrite() {
  if (writer_) written();
}

void RecoveryKeeper::keepNow() {
  waitForWrite();
  if (!document_ || !document_->isModified() || (!schedule_.dueAt() && !taking_)) return;
  if (!taking_) startSnapshot();
  copyBlocks(0);
  startWrite();
  waitForWrite();
}

void RecoveryKeeper::drop() {
  due_.stop();
  slices_.stop();
  taking_ = false;
  reader_.reset();
  paragraphs_ = {};
  schedule_.clear();
  // A write on its way would leave a copy behind the removal.
  if (writer_) {
    writer_->wait();
    delete writer_;
    writer_ = nullptr;
    if (write_->error == 0) folder_ = write_->folder;
    write_.reset();
  }
  if (!folder_.empty()) removeCopy(folder_, id_);
  copy_.clear();
  // Nothing is left to keep before what waited.
  if (!afterCopy_.empty()) runAfterCopy();
}

}  // namespace tavelin
