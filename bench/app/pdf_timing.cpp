// Export as PDF: the time to write the PDF of a study sheet, in the face the
// sheet is converted in and after "Use CBT Font", and the longest the event
// loop waits meanwhile when the window's progress runs beside it. Prints
// figures; asserts nothing.
//   bench_pdf_timing [words...]     (default: 10000 100000 300000 1000000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <cstdio>

#include "app/common/messages.h"
#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/files/load_progress.h"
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
  std::printf("PDF of a %7d-word sheet in %-12s %s %.3f s, %lld kB, %s pages\n", words, qPrintable(face),
              ok ? "written in" : "FAILED after", ns / 1e9, QFileInfo(file).size() / 1024,
              pages.isEmpty() ? "?" : qPrintable(pages));

  // As the window writes it: with its progress, a timer noting the gaps between its turns.
  qint64 last = 0;
  qint64 longest = 0;
  QTimer beat;
  beat.setInterval(1);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  beat.start();
  clock.restart();
  {
    tavelin::LoadProgress progress(nullptr, std::size_t(doc.characterCount()), tavelin::kWritingPdf);
    tavelin::writePdf(doc, file, "Untitled", QPageSize(QPageSize::A4), nullptr,
                      [&progress](double part) { progress.reachedStep(part); });
  }
  longest = std::max(longest, clock.nsecsElapsed() - last);
  std::printf("  with the window's progress: %.3f s, the event loop waited at most %.1f ms\n",
              clock.nsecsElapsed() / 1e9, longest / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavelin::showCbtInFixedPitch();
  QList<int> counts;
  for (int i = 1; i < argc; ++i) counts << QString(argv[i]).toInt();
  if (counts.isEmpty()) counts << 10000 << 100000 << 300000 << 1000000;
  QTemporaryDir dir;
  for (int words : counts)
    for (const QString& face : {QApplication::font().family(), QString(tavelin::kCbtFace)})
      timeSheet(words, face, dir.filePath("sheet.pdf"));
  return 0;
}
