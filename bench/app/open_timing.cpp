// Whole-program timings: opening word lists and a marked RTF sheet to an
// interactive window, and saving it. Prints figures; asserts nothing.
//   bench_open_timing [words...]     (default: 100000 1000000)
//   bench_open_timing --rtf          (open and save a marked 100,000-word sheet)
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "app/window/remain.h"
#include "bench_support.h"

namespace {

using tavelin::bench::NoticeAnswerer;
using tavelin::bench::wordList;

// Measures how long a real main window takes to open generated documents, and how high the
// process's memory climbs. main shows one window and uses it for the whole run, writing its input
// files to a temporary folder. By default each word count becomes a text file that is opened and
// timed; with --rtf a list is opened, colored, saved as RTF and opened again. Peak memory is a
// high-water mark that never falls, so a later figure includes what earlier steps reached.
long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void timeWordList(tavelin::TMainForm& w, const QString& file, int words) {
  QElapsedTimer clock;
  clock.start();
  NoticeAnswerer answer(&clock);
  // The notice closes while this call runs; subtracting closedAt, read on the same clock, leaves
  // out everything up to then.
  w.OpenDocument(file);
  QApplication::processEvents();
  w.repaint();
  const qint64 end = clock.nsecsElapsed();
  std::printf("open %7d-word list: %.3f s after the notice (%d paragraphs), peak RSS %ld MB\n", words,
              (end - answer.closedAt) / 1e9, w.Editor->document()->blockCount(), peakKb() / 1024);
}

void timeRtf(tavelin::TMainForm& w, QTemporaryDir& dir) {
  const QString list = dir.filePath("words.txt");
  QFile f(list);
  f.open(QIODevice::WriteOnly);
  f.write(wordList(100000));
  f.close();
  {
    // Nothing reads this clock afterwards; the answerer needs one, and this opening is not timed.
    QElapsedTimer c;
    c.start();
    NoticeAnswerer answer(&c);
    w.OpenDocument(list);
  }
  // Mark every 7th word silver and every 11th blue, as a learner would over weeks.
  QTextCursor cur(w.Editor->document());
  int word = 0;
  for (QTextBlock b = w.Editor->document()->begin(); b.isValid(); b = b.next()) {
    const QString t = b.text();
    for (int i = 0; i < t.size(); ++i) {
      // Only a word's first character gets past this line: in "ab cd" i stops at 0 and 3, and j
      // ends at 2 and 5.
      if (t[i] == ' ' || (i > 0 && t[i - 1] != ' ')) continue;
      int j = i;
      while (j < t.size() && t[j] != ' ') ++j;
      ++word;
      if (word % 7 == 0 || word % 11 == 0) {
        QTextCharFormat mark;
        // Seven is tested first, so word 77 turns silver, not blue.
        mark.setForeground(word % 7 == 0 ? QColor(192, 192, 192) : QColor(0, 0, 255));
        cur.setPosition(b.position() + i);
        cur.setPosition(b.position() + j, QTextCursor::KeepAnchor);
        // Merging changes the color alone and leaves the text as it is, so the offsets taken from
        // t stay valid.
        cur.mergeCharFormat(mark);
      }
    }
  }
  const QString rtf = dir.filePath("marked.rtf");
  QElapsedTimer save;
  save.start();
  w.WriteDocument(rtf);
  std::printf("save marked 100,000-word sheet: %.3f s (%lld bytes)\n", save.nsecsElapsed() / 1e9,
              (long long)QFile(rtf).size());
  QElapsedTimer open;
  open.start();
  w.OpenDocument(rtf);
  QApplication::processEvents();
  w.repaint();
  std::printf("open marked 100,000-word sheet: %.3f s, peak RSS %ld MB\n", open.nsecsElapsed() / 1e9,
              peakKb() / 1024);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, which is when Qt picks its platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  tavelin::TMainForm w;
  w.show();
  QApplication::processEvents();
  std::printf("start-up peak RSS %ld MB\n", peakKb() / 1024);
  QStringList args = QApplication::arguments().mid(1);
  if (args.contains("--rtf")) {
    timeRtf(w, dir);
    w.Editor->SetModified(false);
    return 0;
  }
  if (args.isEmpty()) args = {"100000", "1000000"};
  for (const QString& a : args) {
    const int words = a.toInt();
    const QString file = dir.filePath(a + ".txt");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(wordList(words));
    f.close();
    timeWordList(w, file, words);
  }
  w.Editor->SetModified(false);
  return 0;
}
