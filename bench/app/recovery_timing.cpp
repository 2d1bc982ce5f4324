// What the recovery copy costs as a marked sheet grows: for each size, how long
// the copy takes from its start to its record on disk, how much of that runs
// between the window's events, the longest the event loop stalls meanwhile,
// what a mark and a typed key cost while a copy is being taken and while none
// is, and the copy written at once before a frame change. Prints figures;
// asserts nothing. Offscreen without a display.
//   bench_recovery_timing [words...]     (default: 100000 1000000)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/window/remain.h"
#include "edit_probe.h"

namespace {

using namespace tavelin;
using tavelin::bench::median;
using tavelin::bench::Timing;
using tavelin::bench::wordsOf;

QString recoveryFolder() { return qEnvironmentVariable("XDG_STATE_HOME") + "/tavelin/recovery"; }

// The newest record's time stamp, or -1 while there is none.
qint64 recordStamp() {
  const QFileInfoList records = QDir(recoveryFolder()).entryInfoList({"*.record"}, QDir::Files, QDir::Time);
  return records.isEmpty() ? -1 : records.first().lastModified().toMSecsSinceEpoch();
}

// Runs the event loop until `done` holds (at most `limitMs`); the longest gap
// between the loop's turns meanwhile, and when `done` came to hold.
struct Watch {
  double worstMs = 0, doneAfterMs = -1;
};
Watch watchUntil(const std::function<bool()>& done, int limitMs = 60000) {
  Watch w;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  QEventLoop loop;
  QTimer tick, look;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    w.worstMs = std::max(w.worstMs, (now - last) / 1e6);
    last = now;
    if (now > limitMs * 1'000'000LL) loop.quit();
  });
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!done()) return;
    w.doneAfterMs = clock.nsecsElapsed() / 1e6;
    loop.quit();
  });
  tick.start();
  look.start();
  loop.exec();
  return w;
}
Watch watchUntilRecord(qint64 before) {
  return watchUntil([before] { return recordStamp() > before; });
}

void measure(const QString& file) {
  TMainForm w;
  w.resize(900, 700);
  w.show();
  QApplication::processEvents();
  w.OpenDocument(file);
  QApplication::processEvents();
  Timing timing(w);
  QTextDocument* doc = w.Editor->document();
  const auto words = wordsOf(doc->findBlockByNumber(doc->blockCount() / 2));

  // The first mark makes the document modified; its copy follows after the quiet time.
  timing.doubleClickMark(words[0].first);
  const Watch first = watchUntilRecord(-1);
  const qint64 size = QDir(recoveryFolder()).entryInfoList({"*.rtf"}, QDir::Files).value(0).size();
  std::printf("  copy of %lld bytes: on disk %.0f ms after the quiet time that follows a mark, "
              "worst event-loop stall %.1f ms\n",
              (long long)size, first.doneAfterMs - 2000, first.worstMs);

  // Marks and keys while no copy is being taken, then while one is.
  std::vector<double> idleMark, idleKey, busyMark, busyKey;
  for (int i = 0; i < 10; ++i) {
    idleMark.push_back(timing.doubleClickMark(words[1 + i % 3].first).handled);
    idleKey.push_back(timing.typeCharacter(words[1 + i % 3].first).handled);
  }
  watchUntilRecord(recordStamp());
  // The quiet time passes with no event, and the copy starts at the next turn of the loop.
  QTest::qWait(int(2000));
  QElapsedTimer during;
  during.start();
  const qint64 before = recordStamp();
  for (int i = 0; i < 10 && recordStamp() == before; ++i) {
    busyMark.push_back(timing.doubleClickMark(words[1 + i % 3].first).handled);
    busyKey.push_back(timing.typeCharacter(words[1 + i % 3].first).handled);
  }
  std::printf("  medians in ms: mark %.2f, typed key %.2f with no copy on its way; mark %.2f, typed key %.2f "
              "while one is taken (%zu of each)\n",
              median(idleMark), median(idleKey), median(busyMark), median(busyKey), busyMark.size());
  watchUntilRecord(before);

  // A frame change waits until the copy is on disk, when changes wait for one.
  auto frameless = [&w] { return bool(w.windowFlags() & Qt::FramelessWindowHint); };
  auto frameChange = [&] {
    const bool was = frameless();
    w.ViewTitle->trigger();
    return watchUntil([&] { return frameless() != was; });
  };
  watchUntilRecord(recordStamp());  // the changes of the marks above
  const Watch clean = frameChange();
  timing.doubleClickMark(words[0].first);
  const Watch pending = frameChange();
  std::printf("  frame change made after %.0f ms with every change in a copy; after %.0f ms with a copy to "
              "write first, worst event-loop stall %.1f ms\n",
              clean.doneAfterMs, pending.doneAfterMs, pending.worstMs);
  w.Editor->SetModified(false);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
  QApplication app(argc, argv);
  QStringList sizes = QApplication::arguments().mid(1);
  if (sizes.isEmpty()) sizes = {"100000", "1000000"};
  QTemporaryDir dir;
  for (const QString& size : sizes) {
    const QString file = dir.filePath(size + ".rtf");
    // The same marked sheet as the edit timing's.
    QProcess make;
    make.start(QApplication::applicationDirPath() + "/bench_edit_timing", {"--write", file, size});
    make.waitForFinished(-1);
    std::printf("marked sheet of %s words (%lld bytes)\n", qPrintable(size), (long long)QFile(file).size());
    std::fflush(stdout);
    measure(file);
    QDir(recoveryFolder()).removeRecursively();
    std::fflush(stdout);
  }
  return 0;
}
