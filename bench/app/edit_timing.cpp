// What editing costs as a marked sheet grows: for each size, opening it to a
// painted window (time and peak memory), the longest the event loop stalls
// after the open, the first Ctrl+End, Page Down and a scroll-bar drag, and
// mark, selection change and typing near the start, the middle and the end.
// Each size runs in a fresh process, so its peak memory is its own. Prints
// figures; asserts nothing. Runs on whatever platform Qt is given
// (offscreen without a display; QT_QPA_PLATFORM=xcb under xvfb-run -a).
//   bench_edit_timing [words...]     (default: 10000 100000 1000000 100000h 1000000h;
//                                     words ending in h: the heavily marked sheet)
//   bench_edit_timing --write FILE WORDS   (only writes the marked sheet, to profile with)
//   bench_edit_timing --open FILE          (only opens it)
//   bench_edit_timing --long-paragraph CHARACTERS [words] (only typing in one paragraph
//                                            without blanks, or of words)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>

#include "app/editor/incremental_layout.h"
#include "app/window/remain.h"
#include "bench_support.h"
#include "core/model/editor_limits.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/study_sheet.h"
#include "edit_probe.h"
#include "marked_sheet.h"

namespace {

using namespace tavelin;
using tavelin::bench::median;
using tavelin::bench::Timing;
using tavelin::bench::markedSheetRtf;
using tavelin::bench::wordsOf;

// This process's own peak (getrusage would report the parent's, kept across exec).
long peakMb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
  return -1;
}

// Runs the event loop until it has been free of stalls (gaps over 10 ms
// between turns) for a second and the editor's layout has measured every
// paragraph, at most `limitMs`; reports the longest gap.
struct Stalls {
  double worstMs = 0;
  double quietAfterS = 0;
  double completeAfterS = -1;
};
Stalls watchStalls(int limitMs, const QTextDocument* doc) {
  Stalls s;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, lastStall = 0;
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double gap = (now - last) / 1e6;
    last = now;
    if (gap > 10) lastStall = now;
    s.worstMs = std::max(s.worstMs, gap);
    const auto* layout = qobject_cast<const IncrementalLayout*>(doc->documentLayout());
    if (s.completeAfterS < 0 && (!layout || layout->complete())) s.completeAfterS = now / 1e9;
    if ((now - lastStall > 1'000'000'000LL && s.completeAfterS >= 0) || now > limitMs * 1'000'000LL) loop.quit();
  });
  tick.start();
  loop.exec();
  s.quietAfterS = lastStall / 1e9;
  return s;
}

double timed(const std::function<void()>& action) {
  QElapsedTimer t;
  t.start();
  action();
  return t.nsecsElapsed() / 1e6;
}

// An action handled and the window repainted after it.
double repainted(QWidget& w, const std::function<void()>& action) {
  return timed([&] {
    action();
    QApplication::processEvents();
    w.repaint();
  });
}

int openSheet(TMainForm& w, const QString& file, double* seconds) {
  QElapsedTimer t;
  t.start();
  w.OpenDocument(file);
  QApplication::processEvents();
  w.repaint();
  *seconds = t.nsecsElapsed() / 1e9;
  return w.Editor->document()->blockCount();
}

// Opening, the stalls after it, and the edits everywhere in the sheet.
void editing(const QString& file) {
  TMainForm w;
  w.resize(900, 700);
  w.show();
  QApplication::processEvents();
  const long startMb = peakMb();
  double open = 0;
  const int blocks = openSheet(w, file, &open);
  const long openMb = peakMb();
  const Stalls stalls = watchStalls(30000, w.Editor->document());
  std::printf("  open to a painted window %.3f s, peak RSS %ld MB (start-up %ld MB), %d paragraphs\n", open,
              openMb, startMb, blocks);
  std::printf("  after the open: worst event-loop stall %.1f ms, quiet after %.2f s, every paragraph measured"
              " after %.2f s\n",
              stalls.worstMs, stalls.quietAfterS, stalls.completeAfterS);
  {
    TRichEdit& e = *w.Editor;
    const double end = repainted(w, [&] { QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier); });
    const QString endLine = w.Panel0->text();
    const double home = repainted(w, [&] { QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier); });
    std::printf("  once settled, ms: Ctrl+End %.1f (%s), Ctrl+Home %.1f\n", end, qPrintable(endLine.simplified()),
                home);
  }

  Timing timing(w);
  QTextDocument* doc = w.Editor->document();
  const int last = doc->blockCount() - 1;
  struct Region {
    const char* name;
    int block;
  };
  const Region regions[] = {{"start", 0}, {"middle", last / 2}, {"end", std::max(0, last - 3)}};
  std::printf("  medians in ms      mark            selection      typing            pointer\n");
  std::printf("  words at      handled  + line       change    handled  + line       move     press\n");
  for (const Region& r : regions) {
    std::vector<double> markHandled, markPainted, select, typeHandled, typePainted;
    QTextBlock b = doc->findBlockByNumber(r.block);
    for (int row = 0; row < 2 && b.isValid(); ++row, b = b.next()) {
      for (auto [start, length] : wordsOf(b)) {
        for (int cycle = 0; cycle < 3; ++cycle) {
          const auto c = timing.doubleClickMark(start);
          markHandled.push_back(c.handled);
          markPainted.push_back(c.painted);
        }
        select.push_back(timing.selectionChange(start, length));
        const auto c = timing.typeCharacter(start);
        typeHandled.push_back(c.handled);
        typePainted.push_back(c.painted);
      }
    }
    std::vector<double> moves, presses;
    for (auto [start, length] : wordsOf(doc->findBlockByNumber(r.block))) {
      const auto p = timing.pointerAt(start);
      moves.push_back(p.move);
      presses.push_back(p.press);
    }
    std::printf("  %-10s %9.3f %9.3f %12.3f %10.3f %9.3f %10.3f %9.3f\n", r.name, median(markHandled),
                median(markPainted), median(select), median(typeHandled), median(typePainted), median(moves),
                median(presses));
  }
  std::printf("  peak RSS at the end %ld MB\n", peakMb());
  w.Editor->SetModified(false);
}

// Moves that reach far at once, each right after a fresh open: key or drag
// handled and the window repainted.
void jumps(const QString& file) {
  TMainForm w;
  w.resize(900, 700);
  w.show();
  QApplication::processEvents();
  TRichEdit& e = *w.Editor;
  double open = 0;
  openSheet(w, file, &open);
  const double end = repainted(w, [&] { QTest::keyClick(&e, Qt::Key_End, Qt::ControlModifier); });
  const QString endLine = w.Panel0->text();
  const double home = repainted(w, [&] { QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier); });
  const double page = repainted(w, [&] { QTest::keyClick(&e, Qt::Key_PageDown); });
  openSheet(w, file, &open);
  QScrollBar* bar = e.verticalScrollBar();
  const double drag = repainted(w, [&] {
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->maximum() * 3 / 5);
    bar->setSliderDown(false);
  });
  std::printf("  right after the open, ms: Ctrl+End %.1f (%s), Ctrl+Home %.1f, Page Down %.1f,"
              " scroll bar dragged to 3/5 %.1f\n",
              end, qPrintable(endLine.simplified()), home, page, drag);
  e.SetModified(false);
}

// Typing into one paragraph of `length` characters, without a blank or of
// words, in the middle and at the end: what a key costs when Qt lays out the
// whole paragraph again for it (and, without a blank, breaks a long run
// anywhere). Both the key with the repaint of its line and the key to the
// painted window.
void longParagraph(int length, bool words) {
  TMainForm w;
  w.resize(900, 700);
  w.show();
  QApplication::processEvents();
  {
    QTextCursor c(w.Editor->document());
    c.insertText(words ? QString("word ").repeated(length / 5) + QString(length % 5, QChar('w'))
                       : QString(length, QChar('m')));
  }
  QApplication::processEvents();
  w.repaint();
  // What the window does once after its start (the file dialogs read their
  // folder) is no part of a key.
  watchStalls(10000, w.Editor->document());
  Timing timing(w);
  const int end = w.Editor->document()->characterCount() - 1;
  std::vector<double> middle, last, middleWindow, lastWindow;
  for (int k = 0; k < 7; ++k) {
    middle.push_back(timing.typeCharacter(end / 2).painted);
    last.push_back(timing.typeCharacter(end - 3).painted);
    middleWindow.push_back(timing.typeToPaintedWindow(end / 2));
    lastWindow.push_back(timing.typeToPaintedWindow(end - 3));
  }
  std::printf("one paragraph of %d characters %s, median ms: typing + line middle %.1f, end %.1f;"
              " key to the painted window middle %.1f, end %.1f\n",
              end, words ? "of words" : "without a blank", median(middle), median(last), median(middleWindow),
              median(lastWindow));
  w.Editor->SetModified(false);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments().mid(1);
  if (args.size() == 2 && args[0] == "--editing") {
    editing(args[1]);
    return 0;
  }
  if (args.size() == 3 && args[0] == "--write") {
    const std::string rtf = markedSheetRtf(args[2].chopped(args[2].endsWith('h') ? 1 : 0).toInt(), args[2].endsWith('h'));
    QFile f(args[1]);
    return f.open(QIODevice::WriteOnly) && f.write(rtf.data(), qint64(rtf.size())) == qint64(rtf.size()) ? 0 : 1;
  }
  if (args.size() == 2 && args[0] == "--open") {
    TMainForm w;
    w.show();
    QApplication::processEvents();
    double open = 0;
    openSheet(w, args[1], &open);
    std::printf("open to a painted window %.3f s, peak RSS %ld MB\n", open, peakMb());
    return 0;
  }
  if (args.size() == 2 && args[0] == "--jumps") {
    jumps(args[1]);
    return 0;
  }
  if (args.size() == 3 && args[0] == "--long-paragraph" && args[2] == "words") {
    longParagraph(args[1].toInt(), true);
    return 0;
  }
  if (args.size() == 2 && args[0] == "--long-paragraph") {
    longParagraph(args[1].toInt(), false);
    return 0;
  }
  QStringList sizes = args;
  if (sizes.isEmpty()) sizes = {"10000", "100000", "1000000", "100000h", "1000000h"};
  QTemporaryDir dir;
  std::printf("platform %s\n", qPrintable(QApplication::platformName()));
  for (const QString& size : sizes) {
    const QString file = dir.filePath(size + ".rtf");
    {
      const std::string rtf = markedSheetRtf(size.chopped(size.endsWith('h') ? 1 : 0).toInt(), size.endsWith('h'));
      QFile f(file);
      f.open(QIODevice::WriteOnly);
      f.write(rtf.data(), qint64(rtf.size()));
    }
    std::printf("%s sheet of %s words (%lld bytes)\n", size.endsWith('h') ? "heavily marked" : "marked",
                qPrintable(size.chopped(size.endsWith('h') ? 1 : 0)), (long long)QFile(file).size());
    std::fflush(stdout);
    for (const char* part : {"--editing", "--jumps"}) {
      QProcess child;
      child.setProcessChannelMode(QProcess::ForwardedChannels);
      child.start(QApplication::applicationFilePath(), {part, file});
      child.waitForFinished(-1);
    }
  }
  if (args.isEmpty()) {
    // The longest paragraph the window takes, and half of it.
    const QString longest = QString::number(kMaxEditorParagraphLength);
    const QString half = QString::number(kMaxEditorParagraphLength / 2);
    for (const QString& length : {longest, half})
      for (const QStringList& part : {QStringList{"--long-paragraph", length}, QStringList{"--long-paragraph", length, "words"}}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QApplication::applicationFilePath(), part);
        child.waitForFinished(-1);
      }
  }
  return 0;
}
