// Marking through the window as a learner does: real double clicks on the
// editor's viewport, timed by a tick counter the test sets.
#pragma once

#include <QTextCursor>
#include <optional>

#include "window_fixture.h"

namespace tavelin::testing {

class MarkingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window->TickCount = [this] { return tick; };
  }

  TRichEdit* editor() const { return window->Editor; }
  QWidget* viewport() const { return window->Editor->viewport(); }

  // The character's own colour: explicit RGB, or automatic when it has none.
  ColorRef colorAt(int position) const {
    QTextCursor c(editor()->document());
    c.setPosition(position + 1);
    const QTextCharFormat f = c.charFormat();
    if (!f.hasProperty(QTextFormat::ForegroundBrush) || f.foreground().style() == Qt::NoBrush)
      return clWindowText;
    const QColor q = f.foreground().color();
    return rgbColor(std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue()));
  }
  // Where the caret stands before character `position`, on screen.
  QPoint caretPoint(int position) const {
    QTextCursor c(editor()->document());
    c.setPosition(position);
    return editor()->cursorRect(c).center();
  }
  // The middle of character `position`, where a learner points at it.
  QPoint charPoint(int position) const {
    const QPoint a = caretPoint(position), b = caretPoint(position + 1);
    const QPoint p = b.y() == a.y() ? QPoint((a.x() + b.x()) / 2, a.y()) : a + QPoint(2, 0);
    EXPECT_TRUE(viewport()->rect().contains(p)) << "character " << position << " is off screen";
    return p;
  }
  // Start of `word` in paragraph `block`, as a document position.
  int find(const QString& word, int block = 0) const {
    const QTextBlock b = editor()->document()->findBlockByNumber(block);
    const int i = b.text().indexOf(word);
    EXPECT_GE(i, 0) << word.toStdString();
    return b.position() + i;
  }
  // A double click as the window system delivers it: press, release, then the
  // second press with its double-click event, and the second release `gap` ms
  // after the first. `between` runs after the double-click event, before the release.
  void doubleClick(QPoint p, std::uint32_t gap = 200, const std::function<void()>& between = {}) {
    QTest::mousePress(viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, p);
    tick += gap;
    QTest::mousePress(viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, p);
    if (between) between();
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, p);
  }
  void doubleClickChar(int position, std::uint32_t gap = 200) { doubleClick(charPoint(position), gap); }
  // The study sheet of `words`, all in explicit black.
  void sheet(const QByteArray& words) { openWordList(write("words.txt", words)); }
  // Text of the given runs, typed into an empty document.
  void runs(const std::vector<std::pair<QString, QTextCharFormat>>& parts) {
    editor()->Clear();
    QTextCursor c(editor()->document());
    for (const auto& [text, format] : parts) c.insertText(text, format);
    editor()->SetSelection(0, 0);
  }
  void expectColors(int from, int to, ColorRef expected, const char* what) const {
    for (int i = from; i < to; ++i)
      EXPECT_EQ(colorAt(i), expected) << what << " at " << i << " (0x" << std::hex << colorAt(i) << ")";
  }

  std::uint32_t tick = 100000;
};

}  // namespace tavelin::testing
