#include "cli/sheet_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTextDocument>

#include <cctype>

#include "app/document_bridge.h"
#include "app/pdf_export.h"

namespace tavelin {

namespace {

// Qt's own notes (a missing runtime folder and the like) are no business of
// the command line's; real failures come back as the program's messages.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "tavelin-sheet: %s\n", qPrintable(message));
}

}  // namespace

bool isPdfName(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

bool writeSheetPdf(const Document& sheet, const std::string& path, const std::string& documentName,
                   std::string* reason) {
  // Fonts and pages need Qt's GUI, not a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(keepQtQuiet);
  int argc = 1;
  char name[] = "tavelin-sheet";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);

  QTextDocument doc;
  fillTextDocument(doc, sheet);
  QString why;
  const bool ok = writePdf(doc, QFile::decodeName(path.c_str()), QFile::decodeName(documentName.c_str()),
                           QPageSize(paperOf(QLocale().territory())), &why);
  if (!ok && reason) *reason = why.toStdString();
  return ok;
}

}  // namespace tavelin
