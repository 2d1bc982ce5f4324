#include "app/output/pdf_export.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/output/page_ranges.h"
#include "app/output/paged_document.h"
#include "app/output/pdf_join.h"
#include "core/files/file_write.h"
#include "core/files/io_errors.h"

namespace tavelin {

namespace {

constexpr qreal kFooterPoints = 8;
// A sheet's row in the CBT face is a little wider than the page between the
// margins; the page shrinks to fit it, to this scale at most.
constexpr qreal kSmallestScale = 0.8;
// The footer sits in the bottom margin, this far below the body.
constexpr qreal kFooterGapMillimetres = 5;
const QColor kFooterColor(0x55, 0x55, 0x55);
// A long document is painted in ranges of this many pages, on this many
// threads at most; each range is a PDF of its own until they are joined.
constexpr int kPagesPerRange = 48;
constexpr int kMostThreads = 8;

// As the C library's paper data has them for the territory's locales.
constexpr QLocale::Territory kLetterTerritories[] = {
    QLocale::Bolivia,    QLocale::Canada,      QLocale::Chile,     QLocale::Colombia,
    QLocale::CostaRica,  QLocale::ElSalvador,  QLocale::Guatemala, QLocale::Mexico,
    QLocale::Nicaragua,  QLocale::Panama,      QLocale::Philippines, QLocale::PuertoRico,
    QLocale::UnitedStates, QLocale::Venezuela,
};

// The footer's face, taken once on the thread that writes the PDF: the pages
// may be painted on others.
QFont footerFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(kFooterPoints);
  font.setBold(false);
  font.setItalic(false);
  return font;
}

void paintFooter(QPainter& painter, const QFont& font, const QRectF& area, const QString& documentName, int page,
                 int pageCount) {
  painter.save();
  painter.setFont(font);
  painter.setPen(kFooterColor);
  const QString number = QStringLiteral("%1 / %2").arg(page).arg(pageCount);
  const qreal numberWidth = painter.fontMetrics().horizontalAdvance(number);
  painter.drawText(area, Qt::AlignRight | Qt::AlignTop, number);
  // A long name gives way to the page number.
  const QRectF nameArea(area.left(), area.top(), std::max<qreal>(0, area.width() - 2 * numberWidth), area.height());
  painter.drawText(nameArea, Qt::AlignLeft | Qt::AlignTop,
                   painter.fontMetrics().elidedText(documentName, Qt::ElideMiddle, int(nameArea.width())));
  painter.restore();
}

// A PDF of some of the pages, in memory, begun as the whole is.
class PdfPages final : public PageRange {
 public:
  PdfPages(const QString& title, const QPageLayout& layout) : buffer_(&bytes_), writer_(openBuffer()) {
    writer_.setTitle(title);
    writer_.setCreator(QStringLiteral("Tavelin 2.0"));
    writer_.setPageLayout(layout);
    painter_.begin(&writer_);
  }
  ~PdfPages() override {
    if (painter_.isActive()) painter_.end();
  }
  QPainter& painter() override { return painter_; }
  QPagedPaintDevice& device() override { return writer_; }
  QByteArray finish() override {
    painter_.end();
    buffer_.close();
    bytes_.squeeze();
    return std::move(bytes_);
  }

 private:
  QBuffer* openBuffer() {
    buffer_.open(QIODevice::WriteOnly);
    return &buffer_;
  }

  QByteArray bytes_;
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
};

struct StopWriting {};

// Writes the file as every file is, on another thread, `tell` called on this
// one every 10 ms: the write ends with the whole file synced to the disk, a
// tenth of a second for a long PDF. `content` gives the bytes, and gives up
// (by throwing) once `stop` is set: what `tell` throws sets it, and comes out
// once the writer has left the old file as it was; but a file already written
// whole by then stands, and the write is done. What `content` throws comes out
// too, the write given up.
FileWriteResult writeAside(const std::string& path,
                           const std::function<int(const ByteSink&, const std::atomic<bool>& stop)>& content,
                           const std::function<void()>& tell) {
  std::atomic<bool> stop{false};
  std::exception_ptr failure;
  std::future<FileWriteResult> writing = std::async(std::launch::async, [&] {
    return writeFileSafely(path, [&](const ByteSink& sink) {
      try {
        return content(sink, stop);
      } catch (...) {
        failure = std::current_exception();
        return ECANCELED;
      }
    });
  });
  try {
    while (writing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) tell();
  } catch (...) {
    stop = true;
    const FileWriteResult written = writing.get();
    if (written.error == 0 && !failure) return written;
    throw;
  }
  const FileWriteResult written = writing.get();
  if (failure) std::rethrow_exception(failure);
  return written;
}

}  // namespace

QPageSize::PageSizeId paperOf(QLocale::Territory territory) {
  const bool letter = std::find(std::begin(kLetterTerritories), std::end(kLetterTerritories), territory) !=
                      std::end(kLetterTerritories);
  return letter ? QPageSize::Letter : QPageSize::A4;
}

bool writePdf(const QTextDocument& doc, const QString& fileName, const QString& documentName,
              const QPageSize& paper, QString* reason, const std::function<void(double)>& progress,
              const std::function<void()>& painted) {
  const auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  // The page is laid out by the program: the margins are kept in the layout
  // for viewers, and the painter covers the whole sheet for the footer.
  QPageLayout layout(paper, QPageLayout::Portrait,
                     QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres, kPdfMarginMillimetres,
                               kPdfMarginMillimetres),
                     QPageLayout::Millimeter);
  layout.setMode(QPageLayout::FullPageMode);
  // The PDF is made in memory and then written as every file is: the old one
  // stays whole, keeps its other names and rights, and a failure says why.
  PdfPages whole(documentName, layout);
  if (!whole.painter().isActive()) return fail(QStringLiteral("Cannot start the PDF"));
  const int resolution = whole.device().logicalDpiY();
  const qreal perMillimetre = resolution / 25.4;
  const qreal margin = kPdfMarginMillimetres * perMillimetre;
  const QRectF sheet(QPointF(0, 0), paper.sizePixels(resolution));
  const QRectF body = sheet.adjusted(margin, margin, -margin, -margin);
  const QRectF footer(body.left(), body.bottom() + kFooterGapMillimetres * perMillimetre, body.width(),
                      margin - kFooterGapMillimetres * perMillimetre);
  const QFont footerFace = footerFont();
  const PageDecoration decorate = [&](QPainter& p, int page, int pageCount) {
    paintFooter(p, footerFace, footer, documentName, page, pageCount);
  };
  const auto share = [&progress](double from, double part) {
    return [&progress, from, part](double done) {
      if (progress) progress(from + part * done);
    };
  };
  // What the progress throws leaves the PDF unwritten, in memory only.
  FileWriteResult written;
  const std::string path = QFile::encodeName(fileName).toStdString();
  // A long document's pages are painted a range at a time on every core, and
  // the ranges' PDFs joined into one.
  const std::optional<std::vector<QByteArray>> ranges = paintPageRanges(
      doc, body, [&] { return std::make_unique<PdfPages>(documentName, layout); }, decorate, kSmallestScale,
      share(0, 0.9), std::clamp(QThread::idealThreadCount(), 1, kMostThreads), kPagesPerRange);
  if (ranges) {
    if (painted) painted();
    auto join = std::make_unique<PdfJoin>();
    for (std::size_t i = 0; i < ranges->size(); ++i) {
      const QByteArray& range = (*ranges)[i];
      std::string why;
      if (!join->add(std::string_view(range.constData(), std::size_t(range.size())), &why))
        return fail(QString::fromStdString(why));
      if (progress) progress(0.9 + 0.03 * double(i + 1) / double(ranges->size()));
    }
    std::atomic<double> part{0};
    written = writeAside(
        path,
        [&](const ByteSink& sink, const std::atomic<bool>& stop) {
          return join->write(sink, [&](double done) {
            part = done;
            if (stop) throw StopWriting{};
          });
        },
        [&] {
          if (progress) progress(0.93 + 0.07 * part);
        });
    // The joiner lets go of thousands of pages in a moment of its own: on
    // another thread, the window still heard. The file is written by now, so
    // the progress can no longer stop anything.
    std::future<void> gone = std::async(std::launch::async, [&join] { join.reset(); });
    while (gone.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
      try {
        if (progress) progress(1);
      } catch (...) {
      }
    }
  } else {
    paintPages(doc, whole.painter(), whole.device(), body, decorate, kSmallestScale, progress);
    const QByteArray pdf = whole.finish();
    if (painted) painted();
    written = writeAside(
        path, [&](const ByteSink& sink, const std::atomic<bool>&) { return sink(std::string_view(pdf.constData(), std::size_t(pdf.size()))); },
        [&] {
          if (progress) progress(1);
        });
  }
  if (written.error != 0) return fail(QString::fromStdString(systemErrorText(written.error)));
  return true;
}

}  // namespace tavelin
