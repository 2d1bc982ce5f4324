// Interactive timings in a marked 100,000-word sheet: a double-click mark
// from the second release to the repainted word, one selection change with the
// caret position, and one typed character with its repaint. Words near the
// start, the middle and the end of the sheet. Prints medians; asserts nothing.
//   bench_marking_timing [words]     (default: 100000)
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/window/remain.h"
#include "bench_support.h"
#include "edit_probe.h"

using tavelin::TMainForm;
using tavelin::bench::median;
using tavelin::bench::Timing;
using tavelin::bench::wordsOf;

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int words = argc > 1 ? std::max(100, atoi(argv[1])) : 100000;
  QTemporaryDir dir;
  TMainForm w;
  w.show();
  QApplication::processEvents();

  tavelin::bench::openWordListSheet(w, QDir(dir.path()), words);
  QTextDocument* doc = w.Editor->document();
  // Marks as a learner leaves them over weeks: every 7th word silver, every 11th blue.
  {
    QTextCursor cur(doc);
    // One edit, so the layout follows once and not once per mark.
    cur.beginEditBlock();
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
      for (auto [start, length] : wordsOf(b)) {
        if (++n % 7 && n % 11) continue;
        QTextCharFormat mark;
        mark.setForeground(n % 7 == 0 ? QColor(192, 192, 192) : QColor(0, 0, 255));
        cur.setPosition(start);
        cur.setPosition(start + length, QTextCursor::KeepAnchor);
        cur.mergeCharFormat(mark);
      }
    cur.endEditBlock();
  }
  QApplication::processEvents();
  w.repaint();
  std::printf("sheet of %d words: %d paragraphs\n", words, doc->blockCount());

  Timing timing(w);
  // The first caret position at the end of a freshly opened sheet counts the
  // wrapped lines of every paragraph before it once.
  {
    const QTextBlock last = doc->lastBlock().previous();
    QElapsedTimer layout;
    layout.start();
    doc->documentLayout()->blockBoundingRect(last);
    std::printf("rest of the sheet laid out (Qt, once, also as the learner scrolls): %.3f ms\n",
                layout.nsecsElapsed() / 1e6);
    QElapsedTimer t;
    t.start();
    w.Editor->SetSelection(last.position() + 12, 0);
    std::printf("first caret position at the end after opening: %.3f ms (%s)\n", t.nsecsElapsed() / 1e6,
                qPrintable(w.Panel0->text()));
  }

  struct Region {
    const char* name;
    int block;
  };
  const int blocks = doc->blockCount() - 1;
  const Region regions[] = {{"start", 0}, {"middle", blocks / 2}, {"end", blocks - 6}};
  struct Figures {
    std::vector<double> markHandled, markPainted, select, direct, typeHandled, typePainted, repaint;
    void add(const Figures& o) {
      for (auto [to, from] : {std::pair{&markHandled, &o.markHandled}, {&markPainted, &o.markPainted},
                              {&select, &o.select}, {&direct, &o.direct}, {&typeHandled, &o.typeHandled},
                              {&typePainted, &o.typePainted}, {&repaint, &o.repaint}})
        to->insert(to->end(), from->begin(), from->end());
    }
    void print(const char* name) const {
      std::printf("%-7s %9.3f %9.3f %10.3f %10.3f %9.3f %9.3f %10.3f\n", name, median(markHandled),
                  median(markPainted), median(select), median(direct), median(typeHandled), median(typePainted),
                  median(repaint));
    }
  };
  std::printf("medians in ms     mark         selection change        typing         whole\n");
  std::printf("words at  handled + line   with sig. direct call  handled + line   repaint\n");
  Figures all;
  for (const Region& r : regions) {
    Figures f;
    QTextBlock b = doc->findBlockByNumber(r.block);
    for (int row = 0; row < 5 && b.isValid(); ++row, b = b.next()) {
      for (auto [start, length] : wordsOf(b)) {
        for (int cycle = 0; cycle < 3; ++cycle) {
          const auto c = timing.doubleClickMark(start);
          f.markHandled.push_back(c.handled);
          f.markPainted.push_back(c.painted);
        }
        f.select.push_back(timing.selectionChange(start, length));
        f.direct.push_back(timing.directSelectionChange());
        f.repaint.push_back(timing.repaintOnly());
        const auto c = timing.typeCharacter(start);
        f.typeHandled.push_back(c.handled);
        f.typePainted.push_back(c.painted);
      }
    }
    f.print(r.name);
    all.add(f);
  }
  all.print("all");
  std::printf("goals: mark 5 ms, selection change 1 ms, typing 2 ms\n");
  w.Editor->SetModified(false);
  return 0;
}
