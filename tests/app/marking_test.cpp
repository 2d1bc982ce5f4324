// Marking known words: real double clicks on the editor's viewport, timed by
// the window's own tick counter, move a word's colour one step along the cycle.
#include <QTextCursor>
#include <QTextDocumentFragment>

#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

constexpr ColorRef kRed = 0x0000FF;  // QColor(255, 0, 0)

QTextCharFormat colored(ColorRef c) {
  QTextCharFormat f;
  f.setFontPointSize(12);
  f.setForeground(QColor(redOf(c), greenOf(c), blueOf(c)));
  return f;
}

TEST_F(MarkingTest, DoubleClicksCycleTheWordsOwnLettersThroughSilverBlueAndBlack) {
  sheet("abate\naberrant\nabscond\n");
  const int word = find("aberrant"), end = word + 8;
  const ColorRef cycle[] = {clSilver, clBlue, clBlack, clSilver, clBlue};
  for (size_t n = 0; n < std::size(cycle); ++n) {
    SCOPED_TRACE(n + 1);
    // Double clicks in quick succession, on the same letter each time.
    doubleClickChar(word + 3);
    expectColors(word, end, cycle[n], "word");
    expectColors(end, end + 12, clBlack, "blanks after the word");
    expectColors(word - 12, word, clBlack, "blanks and word before");
    EXPECT_EQ(editor()->SelectionLength(), 0);
    EXPECT_EQ(editor()->SelectionStart(), word);
  }
  EXPECT_EQ(paragraphs().first(), "   001   abate               aberrant            abscond             ");
}

TEST_F(MarkingTest, AFullCycleLeavesExplicitBlackThatGoesOnCycling) {
  sheet("abate\naberrant\n");
  const int word = find("abate");
  for (int n = 0; n < 3; ++n) doubleClickChar(word + 1);
  QTextCursor c(editor()->document());
  c.setPosition(word + 2);
  ASSERT_TRUE(c.charFormat().hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 0));
  doubleClickChar(word + 1);
  expectColors(word, word + 5, clSilver, "word");
}

TEST_F(MarkingTest, TheSecondReleaseMarksWithinFiveHundredMillisecondsOnTheUnsignedDifference) {
  sheet("alpha\nbravo\ncharlie\ndelta\necho\nfoxtrot\ngolf\n");
  struct Row {
    const char* word;
    int block;
    std::uint32_t first, second;
    bool marks;
  };
  const Row rows[] = {
      {"alpha", 0, 100000, 100000, true},
      {"bravo", 0, 100000, 100500, true},
      {"charlie", 0, 100000, 100501, false},
      {"delta", 0, 0xFFFFFF00u, 0x000000A0u, true},  // 416 ms across the wrap
      {"echo", 1, 0xFFFFFF00u, 0x000000F4u, true},   // 500 ms across the wrap
      {"foxtrot", 1, 0xFFFFFF00u, 0x000000F5u, false},
      {"golf", 1, 1000, 0xFFFFFF00u, false},  // a release that seems to come before the first
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const int word = find(r.word, r.block), length = int(qstrlen(r.word));
    tick = r.first;
    doubleClickChar(word + 1, r.second - r.first);
    expectColors(word, word + length, r.marks ? clSilver : clBlack, "word");
    // A slow second release leaves the double-click selection in place.
    EXPECT_EQ(editor()->SelectionStart(), word);
    EXPECT_EQ(editor()->SelectionLength(), r.marks ? 0 : length);
  }
}

TEST_F(MarkingTest, ColoursOutsideTheCycleStayButTheSelectionCollapses) {
  struct Row {
    const char* word;
    std::optional<ColorRef> color;  // none: automatic colour
  };
  const Row rows[] = {
      {"red", kRed}, {"automatic", std::nullopt}, {"grey", 0x404040}, {"nearblue", 0xFE0000},
      {"nearsilver", 0xC0C0C1},
  };
  std::vector<std::pair<QString, QTextCharFormat>> parts;
  for (const Row& r : rows) {
    QTextCharFormat f;
    f.setFontPointSize(12);
    if (r.color) f = colored(*r.color);
    parts.push_back({r.word, f});
    parts.push_back({"  ", colored(clBlack)});
  }
  runs(parts);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const int word = find(r.word), length = int(qstrlen(r.word));
    doubleClickChar(word + 1);
    expectColors(word, word + length, r.color.value_or(clWindowText), "word");
    EXPECT_EQ(editor()->SelectionLength(), 0);
    EXPECT_EQ(editor()->SelectionStart(), word);
  }
}

TEST_F(MarkingTest, ADraggedSelectionFinishedQuicklyTakesTheColourAfterItsFirstCharacters) {
  sheet("abate\naberrant\nabscond\nacumen\nadamant\nadmonish\n");
  struct Row {
    const char* from;
    const char* to;
    int block;
    std::uint32_t gap;
    ColorRef expected;
  };
  // The first word of each row is silver already; the second is black.
  const Row rows[] = {
      {"abate", "aberrant", 0, 300, clBlue},
      {"abscond", "acumen", 0, 501, clSilver},  // too slow: nothing changes
      {"adamant", "admonish", 1, 500, clBlue},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.from);
    const int from = find(r.from, r.block), to = find(r.to, r.block) + int(qstrlen(r.to));
    doubleClickChar(from + 1);
    ASSERT_EQ(colorAt(from), clSilver);
    // The drag runs on past the second word into the blanks after it; the
    // selection tracking drops them.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, caretPoint(from));
    QTest::mouseMove(viewport(), caretPoint(to + 4));
    tick += r.gap;
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, caretPoint(to + 4));
    const bool marked = r.gap <= 500;
    expectColors(from, from + int(qstrlen(r.from)), r.expected, "first word");
    if (marked) {
      expectColors(from, to, r.expected, "selection");
    } else {
      expectColors(find(r.to, r.block), to, clBlack, "second word");
    }
    expectColors(to, to + 4, clBlack, "blanks after the selection");
    EXPECT_EQ(editor()->SelectionStart(), from);
    EXPECT_EQ(editor()->SelectionLength(), marked ? 0 : to - from);
    tick += 1000;
  }
}

TEST_F(MarkingTest, ADragTrimsItsSelectionOnceHoweverOftenItIsReported) {
  runs({{"  space bar", colored(clBlack)}});
  struct Row {
    const char* what;
    int from;
    std::vector<int> moves;  // the last is where the button is released
  };
  // Qt reports the selection again at every move and at the release.
  const Row rows[] = {
      {"left to right", 0, {2, 4, 6, 6, 6}},
      {"right to left", 6, {5, 3, 0, 0}},
      {"a pause on one character", 0, {6, 6, 6, 6, 6, 6}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    tick += 1000;
    editor()->SetSelection(11, 0);  // a press inside a selection would drag it away
    QTest::mousePress(viewport(), Qt::LeftButton, {}, caretPoint(r.from));
    for (int to : r.moves) QTest::mouseMove(viewport(), caretPoint(to));
    tick += 1000;  // slow: no mark
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, caretPoint(r.moves.back()));
    EXPECT_EQ(editor()->SelectionStart(), 0);
    EXPECT_EQ(editor()->SelectionLength(), 4);
    // Nor do the window's own runs of the tracking trim it again.
    window->resize(window->width() - 10, window->height());
    QApplication::processEvents();
    EXPECT_EQ(editor()->SelectionLength(), 4);
    EXPECT_EQ(editor()->toPlainText(), "  space bar");
    expectColors(0, 11, clBlack, "text");
  }
}

TEST_F(MarkingTest, AnyButtonAndAnyShiftStateCountAsARelease) {
  sheet("abate\naberrant\nabscond\nacumen\n");
  struct Row {
    const char* word;
    Qt::MouseButton button;
    Qt::KeyboardModifiers shift;
  };
  const Row rows[] = {
      {"abate", Qt::LeftButton, {}},
      {"aberrant", Qt::RightButton, {}},
      {"abscond", Qt::MiddleButton, {}},
      {"acumen", Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.word);
    const int word = find(r.word), length = int(qstrlen(r.word));
    // Releases away from the word: the pointer position plays no part.
    const QPoint elsewhere = caretPoint(1);
    QTest::mouseRelease(viewport(), r.button, r.shift, elsewhere);
    editor()->SetSelection(word, length);
    tick += 120;
    QTest::mouseRelease(viewport(), r.button, r.shift, elsewhere);
    expectColors(word, word + length, clSilver, "word");
    EXPECT_EQ(editor()->SelectionLength(), 0);
    tick += 1000;
  }
  EXPECT_EQ(paragraphs().first(), "   001   abate               aberrant            abscond             acumen");
}

TEST_F(MarkingTest, ApostrophesAndHyphensInsideAWordBelongToIt) {
  const QString text = QString::fromUtf8(
      "don't laissez-faire self-effacing don\u2019t pre- rock--roll x-ray end");
  runs({{text, colored(clBlack)}});
  struct Row {
    const char* at;    // the click lands on the first character of this
    const char* word;  // the word the double click selects
  };
  const Row rows[] = {
      {"'t", "don't"},         {"faire", "laissez-faire"}, {"laissez", "laissez-faire"},
      {"effacing", "self-effacing"}, {"\u2019t", "don\u2019t"},  {"pre", "pre"},
      {"k--roll", "rock"},      {"roll", "roll"},           {"ray", "x-ray"},
  };
  for (const Row& r : rows) {
    const QString at = QString::fromUtf8(r.at), word = QString::fromUtf8(r.word);
    SCOPED_TRACE(r.at);
    const int click = int(text.indexOf(at, r.at == std::string_view("roll") ? text.indexOf("--") + 2 : 0));
    ASSERT_GE(click, 0);
    QTextCursor all(editor()->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(colored(clBlack));
    const QPoint p = charPoint(click);
    QString selected;
    doubleClick(p, 200, [&] { selected = editor()->SelectedText(); });
    EXPECT_EQ(selected, word);
    const int start = int(text.lastIndexOf(word, click));
    expectColors(start, start + int(word.size()), clSilver, "word");
    EXPECT_EQ(editor()->SelectionStart(), start);
    EXPECT_NE(colorAt(start + int(word.size())), clSilver);
    if (start > 0) {
      EXPECT_NE(colorAt(start - 1), clSilver);
    }
  }
}

TEST_F(MarkingTest, TheLastWordAtTheVeryEndOfTheDocumentMarks) {
  runs({{"alpha omega", colored(clBlack)}});
  const int end = editor()->document()->characterCount() - 1;
  ASSERT_EQ(end, 11);
  struct Row {
    const char* what;
    QPoint point;
    ColorRef expected;
  };
  const QPoint pastTheEnd = caretPoint(end) + QPoint(40, 0);
  const Row rows[] = {
      {"last letter", charPoint(end - 1), clSilver},
      {"past the end of the text", pastTheEnd, clBlue},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    doubleClick(r.point);
    expectColors(6, 11, r.expected, "omega");
    expectColors(0, 6, clBlack, "alpha and the blank");
    EXPECT_EQ(editor()->SelectionStart(), 6);
    EXPECT_EQ(editor()->SelectionLength(), 0);
    EXPECT_EQ(editor()->toPlainText(), "alpha omega");
  }
}

TEST_F(MarkingTest, AMarkedSheetSavedAndReopenedGoesOnCycling) {
  sheet("abate\naberrant\nabscond\n");
  const int silver = find("abate"), black = find("aberrant");
  doubleClickChar(silver + 1);
  for (int n = 0; n < 3; ++n) doubleClickChar(black + 1);
  const QString file = path("marked.rtf");
  window->WriteDocument(file);
  window->OpenDocument(file);
  ASSERT_EQ(window->DocumentName(), file);
  expectColors(silver, silver + 5, clSilver, "silver word, reopened");
  expectColors(black, black + 8, clBlack, "black word, reopened");
  doubleClickChar(silver + 2);
  expectColors(silver, silver + 5, clBlue, "silver word, marked again");
  doubleClickChar(black + 2);
  expectColors(black, black + 8, clSilver, "explicit black word, marked again");
  expectColors(find("abscond"), find("abscond") + 7, clBlack, "untouched word");
}

TEST_F(MarkingTest, AQuickThirdClickIsAPlainClick) {
  sheet("abate\naberrant\nabscond\n");
  const int word = find("aberrant");
  const QPoint p = charPoint(word + 3);
  doubleClick(p);
  // The learner clicks once more on the same letter at once: the row is not
  // selected as a whole, so its release marks nothing.
  tick += 100;
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, p);
  expectColors(word, word + 8, clSilver, "word");
  expectColors(0, word, clBlack, "row before the word");
  expectColors(word + 8, word + 40, clBlack, "row after the word");
  EXPECT_EQ(editor()->SelectionLength(), 0);
  EXPECT_NEAR(editor()->SelectionStart(), word + 3, 1);
}

TEST_F(MarkingTest, APlainClickOnlyRestartsTheInterval) {
  sheet("abate\naberrant\n");
  const int word = find("aberrant");
  // Click, click, click, each 400 ms after the one before: nothing is selected,
  // so nothing is marked, and every release starts the interval anew.
  for (int n = 0; n < 3; ++n) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, charPoint(word + 2 * n));
    tick += 400;
  }
  expectColors(0, editor()->document()->characterCount() - 1, clBlack, "sheet");
  editor()->SetSelection(word, 8);
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, charPoint(word));
  expectColors(word, word + 8, clSilver, "word selected 400 ms after the last click");
}

}  // namespace
