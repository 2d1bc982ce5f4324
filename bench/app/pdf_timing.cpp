// Export as PDF: the time to write the PDF of a study sheet, in the face the
// sheet is converted in and after "Use CBT Font". Prints figures; asserts nothing.
//   bench_pdf_timing [words...]     (default: 10000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/output/pdf_export.h"
#include "bench_support.h"
#include "core/sheets/study_sheet.h"

namespace {

void timeSheet(int words, const QString& face, const QString& file) {
  QTextCharFormat f;
  f.setFontFamilies({face});
  f.setFontPointSize(12);
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(0, 0, 0));
  QTextDocument doc;
  tavelin::fillWithLines(doc, tavelin::studySheetLines(tavelin::bench::wordList(words).toStdString()), f, true);
  QElapsedTimer clock;
  clock.start();
  const bool ok = tavelin::writePdf(doc, file, "Untitled", QPageSize(QPageSize::A4));
  const qint64 ns = clock.nsecsElapsed();
  QProcess info;
  info.start("pdfinfo", {file});
  info.waitForFinished();
  const QString pages = QString::fromUtf8(info.readAllStandardOutput()).section("Pages:", 1).section('\n', 0, 0).trimmed();
  std::printf("PDF of a %6d-word sheet in %-12s %s %.3f s, %lld kB, %s pages\n", words, qPrintable(face),
              ok ? "written in" : "FAILED after", ns / 1e9, QFileInfo(file).size() / 1024,
              pages.isEmpty() ? "?" : qPrintable(pages));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavelin::showCbtInFixedPitch();
  QList<int> counts;
  for (int i = 1; i < argc; ++i) counts << QString(argv[i]).toInt();
  if (counts.isEmpty()) counts << 10000;
  QTemporaryDir dir;
  for (int words : counts)
    for (const QString& face : {QApplication::font().family(), QString(tavelin::kCbtFace)})
      timeSheet(words, face, dir.filePath("sheet.pdf"));
  return 0;
}
