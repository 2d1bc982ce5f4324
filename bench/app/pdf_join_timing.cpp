// Joining the PDFs of a study sheet painted in ranges: the parts are painted
// apart, each by its own QPdfWriter as the export does (kept in a folder for
// the next run), then joined in memory a few times. Prints the time of the
// adds and the write, the longest gap between the write's progress reports,
// the memory the join takes above the parts' own (the first round's is the
// one to read: later rounds find room the first left in the heap) and the
// time the joiner takes to go; asserts nothing.
//   bench_pdf_join_timing [folder [parts [words]]]
//   (default: $TMPDIR/tavelin-join-parts, 85 parts of a 1000000-word sheet)
// Time it on a quiet core: taskset -c N bench_pdf_join_timing
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/output/pdf_export.h"
#include "app/output/pdf_join.h"
#include "bench_support.h"
#include "core/sheets/study_sheet.h"

namespace {

// The process's peak resident memory so far, in kB (VmHWM), and its reset.
long peakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

QString partPath(const QDir& folder, int i) { return folder.filePath(QString("part%1.pdf").arg(i, 3, 10, QChar('0'))); }

// The word list's lines cut in `parts` ranges, each painted as tavelin-sheet
// paints a sheet: in the face it shows for CBT.
void paintParts(const QDir& folder, int parts, int words) {
  const QList<QByteArray> lines = tavelin::bench::wordList(words).split('\n');
  QTextCharFormat f;
  f.setFontFamilies({QString(tavelin::kCbtFace)});
  f.setFontPointSize(12);
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(0, 0, 0));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < parts; ++i) {
    if (QFile::exists(partPath(folder, i))) continue;
    QByteArray list;
    for (qsizetype l = qsizetype(i) * words / parts; l < qsizetype(i + 1) * words / parts; ++l) list += lines[l] + '\n';
    QTextDocument doc;
    tavelin::fillWithLines(doc, tavelin::studySheetLines(list.toStdString()), f, true);
    tavelin::writePdf(doc, partPath(folder, i), "Untitled", QPageSize(QPageSize::A4));
  }
  std::printf("parts painted in %.1f s (0 when kept from an earlier run)\n", clock.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavelin::showCbtInFixedPitch();
  const QDir folder(argc > 1 ? QString(argv[1]) : QDir::temp().filePath("tavelin-join-parts"));
  const int parts = argc > 2 ? std::atoi(argv[2]) : 85;
  const int words = argc > 3 ? std::atoi(argv[3]) : 1000000;
  QDir().mkpath(folder.path());
  paintParts(folder, parts, words);

  std::vector<std::string> pdfs;
  std::size_t inputBytes = 0;
  for (int i = 0; i < parts; ++i) {
    QFile f(partPath(folder, i));
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    pdfs.emplace_back(bytes.constData(), std::size_t(bytes.size()));
    inputBytes += pdfs.back().size();
  }
  std::printf("%d parts, %.1f MB\n", parts, inputBytes / 1e6);

  std::string out;
  for (int round = 0; round < 5; ++round) {
    // As a sink into a file would, the output takes no more than its size.
    out = std::string();
    out.reserve(inputBytes);
    malloc_trim(0);
    resetPeak();
    const long before = peakKb();
    QElapsedTimer clock;
    clock.start();
    qint64 longestAdd = 0;
    auto joiner = std::make_unique<tavelin::PdfJoin>();
    for (const std::string& pdf : pdfs) {
      const qint64 start = clock.nsecsElapsed();
      std::string reason;
      if (!joiner->add(pdf, &reason)) std::printf("refused: %s\n", reason.c_str());
      longestAdd = std::max(longestAdd, clock.nsecsElapsed() - start);
    }
    const qint64 added = clock.nsecsElapsed();
    qint64 last = added;  // the gaps include the one before the first report
    qint64 longestGap = 0;
    double gapEnd = 0;  // the report that ended the longest gap
    int reports = 0;
    const int error = joiner->write([&out](std::string_view piece) { return out.append(piece), 0; },
                                   [&](double part) {
                                     const qint64 now = clock.nsecsElapsed();
                                     if (now - last > longestGap) gapEnd = part;
                                     longestGap = std::max(longestGap, now - last);
                                     last = now;
                                     ++reports;
                                   });
    const qint64 written = clock.nsecsElapsed();
    const long peak = peakKb();
    const int pages = joiner->pageCount();
    joiner.reset();
    const qint64 freed = clock.nsecsElapsed();
    std::printf("round %d: %d pages; add %.3f s (longest %.1f ms), write %.3f s (error %d, %d reports, "
                "longest gap %.1f ms, ended by the report of %.3f), together %.3f s; %.1f MB out; peak memory %+.1f MB "
                "over the parts, the output's among it; the joiner freed in %.0f ms\n",
                round, pages, added / 1e9, longestAdd / 1e6, (written - added) / 1e9, error, reports, longestGap / 1e6,
                gapEnd, written / 1e9, out.size() / 1e6, (peak - before) / 1e3, (freed - written) / 1e6);
  }
  const QString joinedPath = folder.filePath("joined.pdf");
  QFile joined(joinedPath);
  joined.open(QIODevice::WriteOnly);
  joined.write(out.data(), qint64(out.size()));
  joined.close();
  QProcess info;
  info.start("pdfinfo", {joinedPath});
  info.waitForFinished();
  std::printf("pdfinfo of %s:\n%s", qPrintable(joinedPath), info.readAllStandardOutput().constData());
  return 0;
}
