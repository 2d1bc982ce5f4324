#include "cli/sheet_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QTextDocument>

#include <malloc.h>

#include <cstdio>

#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/output/pdf_export.h"

namespace tavelin {

namespace {

// Qt's own notes (a missing runtime folder and the like) are no business of
// the command line's; real failures come back as the program's messages.
void keepQtQuiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) std::fprintf(stderr, "tavelin-sheet: %s\n", qPrintable(message));
}

}  // namespace

}  // namespace tavelin

extern "C" bool tavelinWriteSheetPdf(tavelin::Document* sheet, const char* path, const char* documentName,
                                     std::string* reason) {
  using namespace tavelin;
  // Fonts and pages need Qt's GUI, not a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(keepQtQuiet);
  int argc = 1;
  char name[] = "tavelin-sheet";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  showCbtInFixedPitch();

  QTextDocument doc;
  fillTextDocument(doc, *sheet);
  // Nothing but memory is held past here: the sheet once Qt's document has it,
  // that document once its pages are painted. The pages are painted on other
  // threads, which do not take what this one frees: it goes back to the system.
  *sheet = Document();
  malloc_trim(0);
  QString why;
  const bool ok = writePdf(doc, QFile::decodeName(path), QFile::decodeName(documentName),
                           QPageSize(paperOf(QLocale().territory())), &why, {}, [&doc] {
                             doc.clear();
                             malloc_trim(0);
                           });
  if (!ok && reason) *reason = why.toStdString();
  return ok;
}
