// Shared by the interactive timings: a marked sheet's words, and what a
// double-click mark, a selection change and a typed character cost in the
// window, each with the repaint of the line it changed.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/window/remain.h"

namespace tavelin::bench {

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Start positions of the words of one sheet row, with their lengths.
inline std::vector<std::pair<int, int>> wordsOf(const QTextBlock& b) {
  std::vector<std::pair<int, int>> out;
  const QString t = b.text();
  for (int i = 0; i < t.size(); ++i) {
    if (t[i] == ' ' || (i > 0 && t[i - 1] != ' ')) continue;
    int j = i;
    while (j < t.size() && t[j] != ' ') ++j;
    if (!t.mid(i, j - i).front().isDigit()) out.push_back({b.position() + i, j - i});
  }
  return out;
}

class Timing {
 public:
  explicit Timing(TMainForm& w) : w_(w), editor_(*w.Editor) { w_.TickCount = [this] { return tick_; }; }

  // Brings `position` on screen, with everything painted, outside any timing.
  void show(int position) {
    QTextCursor c(editor_.document());
    c.setPosition(position);
    editor_.setTextCursor(c);
    editor_.ensureCursorVisible();
    QApplication::processEvents();
    editor_.viewport()->repaint();
  }
  QPoint pointOf(int position) {
    QTextCursor c(editor_.document());
    c.setPosition(position);
    const QRect a = editor_.cursorRect(c);
    c.setPosition(position + 1);
    const QRect b = editor_.cursorRect(c);
    return QPoint((a.x() + b.x()) / 2, a.center().y());
  }

  // What an action costs: its handling, and its handling with the repaint of
  // the line it changed (what Qt repaints after a change of one line).
  struct Cost {
    double handled, painted;
  };
  void repaintLineAt(int position) {
    QTextCursor c(editor_.document());
    c.setPosition(position);
    const QRect r = editor_.cursorRect(c);
    editor_.viewport()->repaint(QRect(0, r.top(), editor_.viewport()->width(), r.height()));
  }

  // From the second release of a double click to the repainted word.
  Cost doubleClickMark(int word) {
    show(word);
    QWidget* vp = editor_.viewport();
    const QPoint p = pointOf(word + 1);
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    tick_ += 200;
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
    QElapsedTimer t;
    t.start();
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    const double handled = t.nsecsElapsed() / 1e6;
    repaintLineAt(word);
    const double painted = t.nsecsElapsed() / 1e6;
    tick_ += 1000;
    if (editor_.SelectionLength() != 0) std::printf("  (the word at %d was not marked)\n", word);
    return {handled, painted};
  }

  // Milliseconds of one selection change: the word selected, with everything
  // the window does in answer (tool bar, trimming, caret position, commands).
  double selectionChange(int word, int length) {
    show(word);
    QElapsedTimer t;
    t.start();
    editor_.SetSelection(word, length);
    return t.nsecsElapsed() / 1e6;
  }
  double repaintOnly() {
    QElapsedTimer t;
    t.start();
    editor_.viewport()->repaint();
    return t.nsecsElapsed() / 1e6;
  }
  double directSelectionChange() {
    QElapsedTimer t;
    t.start();
    w_.SelectionChange();
    return t.nsecsElapsed() / 1e6;
  }

  // The pointer moved over a word without a button, and a plain left press
  // on it (what every click and the first half of a double click cost).
  struct Pointer {
    double move, press;
  };
  Pointer pointerAt(int word) {
    show(word);
    QWidget* vp = editor_.viewport();
    const QPoint p = pointOf(word + 1);
    QElapsedTimer t;
    t.start();
    QMouseEvent move(QEvent::MouseMove, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    const double moved = t.nsecsElapsed() / 1e6;
    t.restart();
    QTest::mousePress(vp, Qt::LeftButton, {}, p);
    const double pressed = t.nsecsElapsed() / 1e6;
    QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
    tick_ += 1000;
    return {moved, pressed};
  }

  // From a key typed inside a word to the window painted as Qt paints it after
  // the key: the key handled and every event it left behind (the repaint of
  // what changed, the caret panel, the tool bar) handled too.
  double typeToPaintedWindow(int word) {
    show(word + 2);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(&editor_, Qt::Key_X);
    QApplication::processEvents();
    const double painted = t.nsecsElapsed() / 1e6;
    QTest::keyClick(&editor_, Qt::Key_Backspace);
    QApplication::processEvents();
    return painted;
  }

  // One typed character inside a word, with the repaint of its line.
  Cost typeCharacter(int word) {
    show(word + 2);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(&editor_, Qt::Key_X);
    const double handled = t.nsecsElapsed() / 1e6;
    repaintLineAt(word + 2);
    const double painted = t.nsecsElapsed() / 1e6;
    QTest::keyClick(&editor_, Qt::Key_Backspace);
    QApplication::processEvents();
    return {handled, painted};
  }

 private:
  TMainForm& w_;
  tavelin::TRichEdit& editor_;
  std::uint32_t tick_ = 1000000;
};

}  // namespace tavelin::bench
