#include "app/output/pdf_join.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <exception>
#include <stdexcept>
#include <vector>

namespace tavelin {

namespace {

// The sink hears the PDF in pieces of about this size, and the progress after
// each: at qpdf's pace (some 60 MB a second) a quarter of a millisecond of
// work apart, and the longest stretch without a byte (the page tree at the
// start) stays a few milliseconds.
constexpr std::size_t kPieceBytes = 16 * 1024;

// Carries the sink's error out through qpdf's writer. It is no std::exception,
// so that no handler of qpdf's on the way takes it for a fault of a stream.
struct SinkStopped {};

// The end of qpdf's pipeline: gathers its small writes into pieces for the
// sink and tells the progress how far the bytes have come.
class SinkPipeline final : public Pipeline {
 public:
  // The progress goes from `start` to 1 as the bytes come.
  SinkPipeline(const ByteSink& sink, const std::function<void(double)>& progress, double start,
               std::size_t expectedBytes)
      : Pipeline("joined PDF", nullptr),
        sink_(&sink),
        progress_(&progress),
        start_(start),
        expected_(std::max<std::size_t>(expectedBytes, 1)) {
    piece_.reserve(kPieceBytes);
  }

  void write(unsigned char const* data, size_t len) override {
    if (!sink_) return;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (piece_.empty() && len >= kPieceBytes) {
      send(std::string_view(bytes, len));
      return;
    }
    piece_.append(bytes, len);
    if (piece_.size() >= kPieceBytes) sendPiece();
  }

  // qpdf also finishes its pipelines while an error unwinds through it, so
  // the last piece goes out from flush(), after the writer has returned.
  void finish() override {}

  void flush() {
    if (!piece_.empty()) sendPiece();
  }

  // After the write: the caller's sink and progress are gone, and the writer
  // kept for later must find nothing of theirs.
  void release() { sink_ = nullptr; progress_ = nullptr; }

  int error() const { return error_; }
  std::size_t sent() const { return sent_; }

 private:
  void sendPiece() {
    send(piece_);
    piece_.clear();
  }

  void send(std::string_view bytes) {
    // Should anything on the way swallow the stop, the sink still hears no more.
    if (error_ != 0) throw SinkStopped{};
    if (const int e = (*sink_)(bytes); e != 0) {
      error_ = e;
      throw SinkStopped{};
    }
    sent_ += bytes.size();
    // The size is known from an earlier write, else guessed from the inputs':
    // 1 is kept for the end.
    if (progress_ && *progress_)
      (*progress_)(std::min(0.99, start_ + (1 - start_) * double(sent_) / double(expected_)));
  }

  const ByteSink* sink_;
  const std::function<void(double)>* progress_;
  const double start_;
  const std::size_t expected_;
  std::string piece_;
  std::size_t sent_ = 0;
  int error_ = 0;
};

// Of the first write's progress, the share of copying the later PDFs' pages
// into the first: about that of its time.
constexpr double kCopyShare = 0.4;

// Takes out of `joined` the last `count` pages.
void removeLastPages(QPDF& joined, std::size_t count) {
  QPDFPageDocumentHelper joinedPages(joined);
  const std::vector<QPDFPageObjectHelper> all = joinedPages.getAllPages();
  for (std::size_t i = 0; i < count; ++i) joinedPages.removePage(all[all.size() - 1 - i]);
}

}  // namespace

struct PdfJoin::Parts {
  // The first PDF added is the joined document. The others are read and
  // checked by add() and wait; the first write copies their pages into it,
  // and each goes once its pages are copied: its streams' bytes are read from
  // the caller's at each write, through the input that the copies keep.
  std::unique_ptr<QPDF> joined;
  std::deque<std::unique_ptr<QPDF>> waiting;
  int waitingPages = 0;
  int added = 0;
  // The writer of the last whole write and the pipeline it wrote into, kept
  // until the next write or the joiner's end: taking the writer down is some
  // 10 ms of work after the last byte, with nothing left to report on.
  std::unique_ptr<SinkPipeline> spentOut;
  std::unique_ptr<QPDFWriter> spentWriter;
  std::size_t inputBytes = 0;
  std::size_t writtenBytes = 0;  // of the last whole write, 0 before
  int pages = 0;

  // Copies the waiting PDFs' pages into the joined document, in their order,
  // telling the progress up to kCopyShare.
  void copyWaiting(const std::function<void(double)>& progress);
};

PdfJoin::PdfJoin() : parts_(std::make_unique<Parts>()) {}
PdfJoin::~PdfJoin() = default;

int PdfJoin::pageCount() const { return parts_->pages; }

bool PdfJoin::add(std::string_view pdf, std::string* reason) {
  auto input = std::make_unique<QPDF>();
  // Our own PDFs are never damaged: one that is tells of a fault, and a
  // repaired one could lose pages without a word.
  input->setSuppressWarnings(true);
  input->setAttemptRecovery(false);
  const std::string name = "PDF " + std::to_string(parts_->added + 1);
  int pages = 0;
  try {
    input->processMemoryFile(name.c_str(), pdf.data(), pdf.size());
    if (input->isEncrypted()) throw std::runtime_error(name + " is encrypted");
    // Reads every object now, so that a damaged one is refused here and not
    // met in the middle of a write.
    input->getAllObjects();
    if (input->anyWarnings()) throw std::runtime_error(input->getWarnings().front().what());
    pages = int(QPDFPageDocumentHelper(*input).getAllPages().size());
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
    return false;
  }
  parts_->pages += pages;
  parts_->inputBytes += pdf.size();
  ++parts_->added;
  if (!parts_->joined) {
    parts_->joined = std::move(input);
  } else {
    parts_->waiting.push_back(std::move(input));
    parts_->waitingPages += pages;
  }
  return true;
}

void PdfJoin::Parts::copyWaiting(const std::function<void(double)>& progress) {
  QPDFPageDocumentHelper joinedPages(*joined);
  const int pages = waitingPages;
  int copied = 0;
  while (!waiting.empty()) {
    QPDF& input = *waiting.front();
    std::size_t copiedHere = 0;
    try {
      for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(input).getAllPages()) {
        joinedPages.addPage(page, false);
        ++copiedHere;
      }
    } catch (...) {
      // The PDF waits on, whole: a later write copies it again from its first page.
      removeLastPages(*joined, copiedHere);
      throw;
    }
    waiting.pop_front();
    waitingPages -= int(copiedHere);
    copied += int(copiedHere);
    // Between two PDFs, so that what the progress throws leaves each copied or waiting.
    if (progress) progress(kCopyShare * copied / std::max(pages, 1));
  }
}

int PdfJoin::write(const ByteSink& sink, const std::function<void(double)>& progress) {
  if (!parts_->joined) return EINVAL;
  parts_->spentWriter.reset();
  parts_->spentOut.reset();
  if (progress) progress(0);
  const double copyShare = parts_->waiting.empty() ? 0 : kCopyShare;
  parts_->copyWaiting(progress);
  auto out = std::make_unique<SinkPipeline>(sink, progress, copyShare,
                                            parts_->writtenBytes != 0 ? parts_->writtenBytes : parts_->inputBytes);
  // Goes before `out`, which it writes into, when a write fails.
  auto writer = std::make_unique<QPDFWriter>(*parts_->joined);
  try {
    writer->setOutputPipeline(out.get());
    // Streams as Qt wrote them: none decoded, none compressed (again), no
    // object streams, no linearization.
    writer->setDecodeLevel(qpdf_dl_none);
    writer->setCompressStreams(false);
    writer->setRecompressFlate(false);
    writer->setObjectStreamMode(qpdf_o_disable);
    writer->setLinearization(false);
    writer->setPreserveEncryption(false);
    // The same bytes from the same PDFs: the /ID is a digest of the output, not
    // of the time. That digest (MD5 as the bytes flow) costs a few per cent.
    writer->setDeterministicID(true);
    writer->write();
    out->flush();
  } catch (const SinkStopped&) {
    return out->error();
  }
  parts_->writtenBytes = out->sent();
  out->release();
  parts_->spentOut = std::move(out);
  parts_->spentWriter = std::move(writer);
  if (progress) progress(1);
  return 0;
}

}  // namespace tavelin
