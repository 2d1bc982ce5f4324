// Whether the editor's own layout counts the lines of every paragraph as Qt's
// own layout does, for real files at many window widths, and what measuring
// them all costs. Prints how many paragraphs were counted from their advances
// and the first ones that differ; asserts nothing (the layout agreement test
// does, for a sample of files and study sheets).
//   bench_layout_probe FILE... [--widths W,W,...]   (default widths 300 to 1200)
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>

#include "app/editor/incremental_layout.h"
#include "app/editor/layout_agreement.h"
#include "app/window/remain.h"
#include "bench_support.h"

using namespace tavelin;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList files = QApplication::arguments().mid(1);
  QList<int> widths;
  if (const int at = int(files.indexOf("--widths")); at >= 0 && at + 1 < files.size()) {
    for (const QString& w : files[at + 1].split(',')) widths.append(w.toInt());
    files.remove(at, 2);
  }
  if (widths.isEmpty())
    for (int w = 300; w <= 1200; w += 37) widths.append(w);
  QElapsedTimer clock;
  clock.start();
  const tavelin::bench::NoticeAnswerer answerer(&clock);
  for (const QString& file : files) {
    TMainForm w;
    w.resize(widths.front(), 700);
    w.show();
    QApplication::processEvents();
    w.OpenDocument(file);
    QApplication::processEvents();
    QTextDocument* d = w.Editor->document();
    std::printf("%s: %d paragraphs%s\n", qPrintable(file), d->blockCount(),
                qobject_cast<IncrementalLayout*>(d->documentLayout()) ? "" : " (Qt's own layout)");
    int total = 0;
    for (const int width : widths) {
      w.resize(width, 700);
      QApplication::processEvents();
      QElapsedTimer t;
      t.start();
      const int lines = w.Editor->lineCount();
      const double ms = t.nsecsElapsed() / 1e6;
      const LineAgreement agreement = compareLineCounts(*w.Editor);
      const int differ = int(agreement.differences.size());
      total += differ;
      std::printf("  window %4d: %d lines, all measured in %.1f ms, %d of %d paragraphs counted, %d differ\n", width,
                  lines, ms, agreement.counted, agreement.paragraphs, differ);
      for (size_t k = 0; k < agreement.differences.size() && k < 3; ++k) {
        const LineAgreement::Difference& e = agreement.differences[k];
        std::printf("    paragraph %d: %d lines, Qt %d: %s\n", e.paragraph, e.ours, e.qts,
                    qPrintable(d->findBlockByNumber(e.paragraph).text().left(120)));
      }
    }
    std::printf("  %d paragraphs differ in all\n", total);
    w.Editor->SetModified(false);
  }
  return 0;
}
