// Edit > Find in a sheet of 1,000,000 words: from a typed key to the first
// match selected and repainted, for words near the start, the middle and the
// end and for a text found nowhere; then how long "N of M" takes to count and
// the longest the event loop waited for it meanwhile (what a key typed during
// the count would wait). Prints the figures; asserts nothing.
//   bench_find_timing [words]     (default: 1000000)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/panels/find_bar.h"
#include "app/window/remain.h"
#include "bench_support.h"
#include "edit_probe.h"

using tavelin::TMainForm;
using tavelin::bench::median;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int words = argc > 1 ? std::max(100, atoi(argv[1])) : 1000000;
  QTemporaryDir dir;
  TMainForm w;
  w.show();
  QApplication::processEvents();
  tavelin::bench::openWordListSheet(w, QDir(dir.path()), words);
  QApplication::processEvents();
  w.repaint();
  std::printf("sheet of %d words: %d paragraphs\n", words, w.Editor->document()->blockCount());

  {
    QElapsedTimer t;
    t.start();
    const QString raw = w.Editor->document()->toRawText();
    const double built = t.nsecsElapsed() / 1e6;
    t.restart();
    const qsizetype at = raw.indexOf(QString("aesthetic%1").arg(words - 4), 0, Qt::CaseInsensitive);
    const double searched = t.nsecsElapsed() / 1e6;
    t.restart();
    const qsizetype none = raw.indexOf("zzzzzz", 0, Qt::CaseInsensitive);
    const double nowhere = t.nsecsElapsed() / 1e6;
    t.restart();
    const qsizetype cs = raw.indexOf("zzzzzz", 0, Qt::CaseSensitive);
    // What one search of the whole text costs, by itself.
    std::printf("whole text: %lld characters taken in %.1f ms; the last word found at %lld in %.1f ms in any case; "
                "nothing found in %.1f ms in any case (%lld), %.1f ms in its case (%lld)\n",
                (long long)raw.size(), built, (long long)at, searched, nowhere, (long long)none,
                t.nsecsElapsed() / 1e6, (long long)cs);
  }
  tavelin::TFindBar* bar = w.FindBar;
  QLineEdit* box = bar->TextBox;
  // Waits for the count, noting the longest wait of the event loop meanwhile.
  auto countDone = [&](double* longestGapMs) {
    QElapsedTimer total, gap;
    total.start();
    gap.start();
    double longest = 0;
    while (bar->counting()) {
      QApplication::processEvents();
      longest = std::max(longest, gap.nsecsElapsed() / 1e6);
      gap.restart();
    }
    *longestGapMs = longest;
    return total.nsecsElapsed() / 1e6;
  };
  struct Target {
    const char* name;
    QString word;
  };
  const Target targets[] = {{"start", QString("alacrity%1").arg(7)},
                            {"middle", QString("admonish%1").arg(words / 2 + 5)},
                            {"end", QString("aesthetic%1").arg(words - 4)},
                            {"nowhere", "zzzzzz"}};
  {
    QElapsedTimer t;
    t.start();
    bar->open();
    std::printf("Ctrl+F, the document's text taken and folded once: %.1f ms\n", t.nsecsElapsed() / 1e6);
  }
  std::printf("%-8s %-18s %12s %12s %12s %14s\n", "where", "text", "median key", "worst key", "count ms",
              "longest wait");
  for (const Target& t : targets) {
    w.Editor->SetSelection(0, 0);
    bar->open();
    box->clear();
    bar->open();
    std::vector<double> keys;
    double countMs = 0, gapMs = 0;
    for (const QChar c : t.word) {
      QElapsedTimer k;
      k.start();
      QTest::keyClick(box, c.toLatin1());
      w.Editor->viewport()->repaint();
      keys.push_back(k.nsecsElapsed() / 1e6);
    }
    countMs = countDone(&gapMs);
    std::printf("%-8s %-18s %12.3f %12.3f %12.1f %14.3f   %s\n", t.name, qPrintable(t.word), median(keys),
                *std::max_element(keys.begin(), keys.end()), countMs, gapMs, qPrintable(bar->Count->text()));
  }
  // Enter to the next match of a common text, counted.
  {
    box->clear();
    QTest::keyClicks(box, "abate");
    double gap = 0;
    countDone(&gap);
    std::vector<double> steps;
    for (int i = 0; i < 50; ++i) {
      QElapsedTimer k;
      k.start();
      QTest::keyClick(box, Qt::Key_Return);
      w.Editor->viewport()->repaint();
      steps.push_back(k.nsecsElapsed() / 1e6);
    }
    std::printf("Enter to the next of %s: median %.3f ms, worst %.3f ms\n", qPrintable(bar->Count->text()),
                median(steps), *std::max_element(steps.begin(), steps.end()));
  }
  std::printf("goals: first match within 50 ms of a key; the count never holds a key longer than that\n");
  return 0;
}
