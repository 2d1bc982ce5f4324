#include "app/output/pdf_export.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>

#include <algorithm>
#include <iterator>

#include "app/output/paged_document.h"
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

// As the C library's paper data has them for the territory's locales.
constexpr QLocale::Territory kLetterTerritories[] = {
    QLocale::Bolivia,    QLocale::Canada,      QLocale::Chile,     QLocale::Colombia,
    QLocale::CostaRica,  QLocale::ElSalvador,  QLocale::Guatemala, QLocale::Mexico,
    QLocale::Nicaragua,  QLocale::Panama,      QLocale::Philippines, QLocale::PuertoRico,
    QLocale::UnitedStates, QLocale::Venezuela,
};

void paintFooter(QPainter& painter, const QRectF& area, const QString& documentName, int page, int pageCount) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(kFooterPoints);
  font.setBold(false);
  font.setItalic(false);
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

}  // namespace

QPageSize::PageSizeId paperOf(QLocale::Territory territory) {
  const bool letter = std::find(std::begin(kLetterTerritories), std::end(kLetterTerritories), territory) !=
                      std::end(kLetterTerritories);
  return letter ? QPageSize::Letter : QPageSize::A4;
}

bool writePdf(const QTextDocument& doc, const QString& fileName, const QString& documentName,
              const QPageSize& paper, QString* reason, const std::function<void(double)>& progress) {
  const auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  // The PDF is made in memory and then written as every file is: the old one
  // stays whole, keeps its other names and rights, and a failure says why.
  QByteArray pdf;
  QBuffer file(&pdf);
  file.open(QIODevice::WriteOnly);
  QPdfWriter writer(&file);
  writer.setTitle(documentName);
  writer.setCreator(QStringLiteral("Tavelin 2.0"));
  // The page is laid out by the program: the margins are kept in the layout
  // for viewers, and the painter covers the whole sheet for the footer.
  QPageLayout layout(paper, QPageLayout::Portrait,
                     QMarginsF(kPdfMarginMillimetres, kPdfMarginMillimetres, kPdfMarginMillimetres,
                               kPdfMarginMillimetres),
                     QPageLayout::Millimeter);
  layout.setMode(QPageLayout::FullPageMode);
  writer.setPageLayout(layout);

  QPainter painter;
  if (!painter.begin(&writer)) return fail(QStringLiteral("Cannot start the PDF"));
  const qreal perMillimetre = writer.resolution() / 25.4;
  const qreal margin = kPdfMarginMillimetres * perMillimetre;
  const QRectF sheet(QPointF(0, 0), paper.sizePixels(writer.resolution()));
  const QRectF body = sheet.adjusted(margin, margin, -margin, -margin);
  const QRectF footer(body.left(), body.bottom() + kFooterGapMillimetres * perMillimetre, body.width(),
                      margin - kFooterGapMillimetres * perMillimetre);
  // What the progress throws leaves the PDF unwritten, in memory only.
  paintPages(doc, painter, writer, body, [&](QPainter& p, int page, int pageCount) {
    paintFooter(p, footer, documentName, page, pageCount);
  }, kSmallestScale, progress);
  painter.end();
  file.close();
  const FileWriteResult written =
      writeFileSafely(QFile::encodeName(fileName).toStdString(), std::string_view(pdf.constData(), std::size_t(pdf.size())));
  if (written.error != 0) return fail(QString::fromStdString(systemErrorText(written.error)));
  return true;
}

}  // namespace tavelin
