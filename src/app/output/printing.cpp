#include "app/output/printing.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/output/paged_document.h"
#include "app/common/translation.h"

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
  if (!painter.begin(&printer)) throw UserError(Texts::tr(kPrinterNotValid));
  paintPages(doc, painter, printer, QRectF(0, 0, printer.width(), printer.height()));
  painter.end();
}

void previewPrint(QWidget* parent, const QTextDocument& doc, QPrinter& printer, const QString& jobTitle) {
  QPrintPreviewDialog dialog(&printer, parent);
  dialog.setObjectName("PrintPreviewDialog");
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [&](QPrinter* pages) {
                     // A failure leaves the preview empty; no exception may run through Qt's signal.
                     try {
                       printDocument(doc, *pages, jobTitle);
                     } catch (const std::exception&) {
                     }
                   });
  dialog.exec();
}

}  // namespace tavelin
