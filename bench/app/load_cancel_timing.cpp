// The progress of a long open: when its dialog shows, how long the end of the
// open goes on without it, and how long Cancel takes to end the open. Prints figures; asserts nothing.
//   bench_load_cancel_timing FILE...   (each an RTF file, a text file or a word list)
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>

#include "app/common/errors.h"
#include "app/window/remain.h"

namespace {

// Answers the word-list notice, and presses Cancel `cancelAfterMs` after the progress shows
// (never when negative).
struct Answerer {
  QElapsedTimer clock;
  qint64 shownAt = -1;
  qint64 lastShownAt = -1;  // the last time the progress was seen, ms
  qint64 cancelledAt = -1;
  int cancelAfterMs;
  QTimer timer;
  explicit Answerer(int cancelAfter) : cancelAfterMs(cancelAfter) {
    clock.start();
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        box->accept();
        clock.restart();
      } else if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
        if (shownAt < 0) shownAt = clock.elapsed();
        lastShownAt = clock.elapsed();
        if (cancelAfterMs >= 0 && cancelledAt < 0 && clock.elapsed() >= shownAt + cancelAfterMs) {
          cancelledAt = clock.nsecsElapsed();
          progress->cancel();
        }
      }
    });
    timer.start();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  tavelin::TMainForm w{QStringList()};
  w.show();
  QApplication::processEvents();
  for (int i = 1; i < argc; ++i) {
    const QString file = QString::fromLocal8Bit(argv[i]);
    {
      Answerer a(-1);
      tavelin::guarded(&w, [&] { w.OpenDocument(file); });
      const qint64 end = a.clock.elapsed();
      std::printf("%s: opened in %.3f s (after any notice), progress shown at %lld ms, %d paragraphs\n", argv[i],
                  end / 1e3, a.shownAt, w.Editor->document()->blockCount());
      if (a.shownAt >= 0) std::printf("  the last %lld ms of the open showed no progress\n", end - a.lastShownAt);
    }
    w.Editor->SetModified(false);
    for (int after : {0, 500, 5000}) {
      Answerer a(after);
      tavelin::guarded(&w, [&] { w.OpenDocument(file); });
      const qint64 end = a.clock.nsecsElapsed();
      if (a.cancelledAt < 0) std::printf("  not cancelled\n");
      else
        std::printf("  Cancel %d ms after the progress showed: the open ended %.1f ms later\n", after,
                    (end - a.cancelledAt) / 1e6);
    }
  }
  return 0;
}
