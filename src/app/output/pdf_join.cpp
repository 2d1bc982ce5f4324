#include "app/output/pdf_join.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cerrno>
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
  SinkPipeline(const ByteSink& sink, const std::function<void(double)>& progress, std::size_t expectedBytes)
      : Pipeline("joined PDF", nullptr),
        sink_(&sink),
        progress_(&progress),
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
    if (progress_ && *progress_) (*progress_)(std::min(0.99, double(sent_) / double(expected_)));
  }

  const ByteSink* sink_;
  const std::function<void(double)>* progress_;
  const std::size_t expected_;
  std::string piece_;
  std::size_t sent_ = 0;
  int error_ = 0;
};

}  // namespace

struct PdfJoin::Parts {
  // The first PDF added is the joined document; the pages of the others are
  // copied into it, and each of them goes once its pages are copied: its
  // streams' bytes are read from the caller's at each write, through the
  // input that the copies keep.
  std::unique_ptr<QPDF> joined;
  int added = 0;
  // The writer of the last whole write and the pipeline it wrote into, kept
  // until the next write or the joiner's end: taking the writer down is some
  // 10 ms of work after the last byte, with nothing left to report on.
  std::unique_ptr<SinkPipeline> spentOut;
  std::unique_ptr<QPDFWriter> spentWriter;
  std::size_t inputBytes = 0;
  std::size_t writtenBytes = 0;  // of the last whole write, 0 before
  int pages = 0;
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
  QPDF* joined = parts_->joined ? parts_->joined.get() : input.get();
  std::size_t copied = 0;
  try {
    input->processMemoryFile(name.c_str(), pdf.data(), pdf.size());
    if (input->isEncrypted()) throw std::runtime_error(name + " is encrypted");
    // Reads every object now, so that a damaged one is refused here and not
    // met in the middle of a write.
    input->getAllObjects();
    if (input->anyWarnings()) throw std::runtime_error(input->getWarnings().front().what());
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*input).getAllPages();
    if (joined != input.get()) {
      QPDFPageDocumentHelper joinedPages(*joined);
      for (const QPDFPageObjectHelper& page : pages) {
        joinedPages.addPage(page, false);
        ++copied;
      }
      for (QPDF* warned : {input.get(), joined})
        if (warned->anyWarnings()) throw std::runtime_error(warned->getWarnings().front().what());
    }
    parts_->pages += int(pages.size());
  } catch (const std::exception& e) {
    // The pages copied before the failure go again; the objects copied with
    // them stay behind unreferenced, and so are never written.
    if (copied != 0) {
      try {
        QPDFPageDocumentHelper joinedPages(*joined);
        const std::vector<QPDFPageObjectHelper> all = joinedPages.getAllPages();
        for (std::size_t i = 0; i < copied; ++i) joinedPages.removePage(all[all.size() - 1 - i]);
        joined->getWarnings();
      } catch (const std::exception&) {
      }
    }
    if (reason) *reason = e.what();
    return false;
  }
  parts_->inputBytes += pdf.size();
  ++parts_->added;
  if (!parts_->joined) parts_->joined = std::move(input);
  return true;
}

int PdfJoin::write(const ByteSink& sink, const std::function<void(double)>& progress) {
  if (!parts_->joined) return EINVAL;
  parts_->spentWriter.reset();
  parts_->spentOut.reset();
  if (progress) progress(0);
  auto out = std::make_unique<SinkPipeline>(sink, progress,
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
