#include "app/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrinterInfo>
#include <QTextFrame>

#include <memory>

#include "app/errors.h"
#include "app/translation.h"

namespace tavelin {

bool hasDefaultPrinter() {
  // Systems without a default of their own (CUPS without lpoptions -d) still
  // print through the dialog's choice among the installed printers.
  return !QPrinterInfo::defaultPrinter().isNull() || !QPrinterInfo::availablePrinterNames().isEmpty();
}

void printDocument(const QTextDocument& doc, QPrinter& printer, const QString& jobTitle) {
  printer.setDocName(jobTitle);
  // The page is the printable area: the device's own unprintable border and
  // nothing more. A PDF has no such border, so there the page is the whole sheet.
  printer.setFullPage(false);
  QPageLayout layout = printer.pageLayout();
  layout.setMargins(layout.minimumMargins());
  printer.setPageLayout(layout);

  QPainter painter;
  if (!painter.begin(&printer)) throw UserError(Texts::tr("Printer selected is not valid"));

  const std::unique_ptr<QTextDocument> copy(doc.clone());
  QAbstractTextDocumentLayout* pages = copy->documentLayout();
  pages->setPaintDevice(painter.device());
  QTextFrameFormat root = copy->rootFrame()->frameFormat();
  root.setMargin(0);
  copy->rootFrame()->setFrameFormat(root);
  const QSizeF page(printer.width(), printer.height());
  copy->setPageSize(page);

  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, Qt::black);
  const int pageCount = copy->pageCount();
  for (int i = 0; i < pageCount; ++i) {
    if (i > 0) printer.newPage();
    const QRectF view(QPointF(0, i * page.height()), page);
    painter.save();
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    context.clip = view;
    pages->draw(&painter, context);
    painter.restore();
  }
  painter.end();
}

}  // namespace tavelin
