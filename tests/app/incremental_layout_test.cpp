/*
 * Tests the editor's paragraph layout by holding it against something slower but simpler. The
 * height tree is compared with a plain vector of heights, the stacking of paragraphs with a walk
 * over the whole document after each edit, and the line counts with those of Qt's own layout. The
 * fixture's tests share one pattern: edit through a QTextCursor, let the event loop run, then read
 * geometry back from whatever layout the document has at that moment. Edits within a test build on
 * one another, so the paragraph numbers in a later step depend on the steps before it.
 */
#include "app/editor/incremental_layout.h"
#include "app/editor/layout_agreement.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <functional>
#include <memory>
#include <random>

#include "app/document/document_bridge.h"
#include "app/editor/rich_edit.h"
#include "core/sheets/study_sheet.h"

namespace tavelin {
namespace {

TEST(HeightTree, AgreesWithPlainSumsThroughInsertsErasesAndChanges) {
  // The fixed seed makes a failing step number reproducible on the next run.
  std::mt19937 random(7);
  // Enough paragraphs for several chunks, and inserts and removals that split
  // chunks, empty them and span their ends.
  std::vector<float> plain(5000);
  // Heights are whole numbers from 0 to 39, which float and double add without rounding, so the
  // exact comparisons below hold in whatever order the tree sums them. Zero is among them on
  // purpose: such a paragraph shares its top with the one after it.
  for (float& h : plain) h = float(random() % 40);
  HeightTree tree;
  tree.assign(plain);
  for (int step = 0; step < 120; ++step) {
    const int n = int(plain.size());
    const int op = int(random() % 4);
    // About one step in eight may insert or erase up to 2500 paragraphs at once, the others at
    // most 4.
    const int big = random() % 8 == 0 ? 2500 : 4;
    // An empty list always takes the insert branch, since the other two draw an index modulo n and
    // would divide by zero.
    if (op == 0 || n == 0) {
      // Modulo n + 1, so that a position just past the last paragraph, an append, is drawn too.
      const int at = n ? int(random() % (n + 1)) : 0;
      const int count = 1 + int(random() % big);
      const float h = float(random() % 40);
      plain.insert(plain.begin() + at, size_t(count), h);
      tree.insert(at, count, h);
    } else if (op == 1) {
      const int at = int(random() % n);
      // Cut off at the end of the list: with 10 paragraphs and at 8, no more than 2 are erased.
      const int count = std::min(n - at, 1 + int(random() % big));
      plain.erase(plain.begin() + at, plain.begin() + at + count);
      tree.erase(at, count);
    } else {
      const int at = int(random() % n);
      const float h = float(random() % 40);
      plain[size_t(at)] = h;
      tree.set(at, h);
    }
    // The next step draws its indices from the vector's size, so a tree of another size must end
    // the test here.
    ASSERT_EQ(tree.size(), int(plain.size()));
    double top = 0;
    for (int i = 0; i < int(plain.size()); ++i) {
      ASSERT_DOUBLE_EQ(tree.top(i), top) << "step " << step << " paragraph " << i;
      ASSERT_EQ(tree.at(i), plain[size_t(i)]) << "step " << step << " paragraph " << i;
      // A point inside a paragraph of some height finds that paragraph.
      if (plain[size_t(i)] > 0) {
        // Paragraphs of no height are left out because no point lies inside them. With heights 10,
        // 0 and 6 the tops are 0, 10 and 10, and the point 13 must find paragraph 2.
        ASSERT_EQ(tree.find(top + plain[size_t(i)] / 2), i) << "step " << step;
      }
      top += plain[size_t(i)];
    }
    ASSERT_DOUBLE_EQ(tree.total(), top);
    if (!plain.empty()) {
      // A point below the end belongs to the last paragraph, even when that one has no height.
      ASSERT_EQ(tree.find(top + 100), int(plain.size()) - 1);
    }
  }
}

// An editor of a given width with `paragraphs` short paragraphs, shown.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor.resize(420, 300);
    editor.show();
    QTextCursor c(editor.document());
    for (int i = 0; i < 400; ++i) {
      // A new document already holds one empty paragraph, so the first text goes into it; breaking
      // first would make 401 paragraphs and shift every number the tests use.
      if (i) c.insertBlock();
      c.insertText(QString("paragraph %1").arg(i));
    }
    QApplication::processEvents();
  }
  QTextDocument* doc() { return editor.document(); }
  // Asked of the document on each call: replacing the document or inserting a table, list or image
  // changes which layout answers, so a pointer kept across an edit may be stale.
  QAbstractTextDocumentLayout* layout() { return doc()->documentLayout(); }

  // Every paragraph is laid out as it reads now and starts where the one above
  // it ends; the document ends with the last one, and a point in a paragraph's
  // first line finds it.
  void expectStacked(const char* after) {
    // Starts from the first paragraph's own top, so any margin above it is accepted. A failed
    // ASSERT leaves only this helper, and the calling test goes on to its next edit.
    qreal bottom = layout()->blockBoundingRect(doc()->begin()).top();
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next()) {
      const QRectF r = layout()->blockBoundingRect(b);
      ASSERT_DOUBLE_EQ(r.top(), bottom) << after << ": paragraph " << b.blockNumber();
      bottom = r.bottom();
      // Its lines hold all of its text as it is now.
      const QTextLayout* lines = b.layout();
      ASSERT_GT(lines->lineCount(), 0) << after << ": paragraph " << b.blockNumber();
      const QTextLine last = lines->lineAt(lines->lineCount() - 1);
      // A block's length counts its paragraph separator, hence the minus one: "paragraph 7" has 11
      // characters and length 12, and its last line must end at 11. An empty paragraph still needs
      // one line, ending at 0.
      ASSERT_EQ(last.textStart() + last.textLength(), b.length() - 1) << after << ": paragraph " << b.blockNumber();
      const QPointF inFirstLine(r.left() + 1, r.top() + b.layout()->lineAt(0).height() / 2);
      const int hit = layout()->hitTest(inFirstLine, Qt::FuzzyHit);
      ASSERT_GE(hit, b.position()) << after << ": paragraph " << b.blockNumber();
      // Strictly less, because position plus length is already the first position of the next
      // paragraph.
      ASSERT_LT(hit, b.position() + b.length()) << after << ": paragraph " << b.blockNumber();
    }
    EXPECT_DOUBLE_EQ(layout()->documentSize().height(), bottom) << after;
  }

  TRichEdit editor;
};

TEST_F(LayoutTest, ParagraphsStayStackedThroughEveryKindOfEdit) {
  // Without this the checks could pass on Qt's own layout and say nothing about the incremental
  // one.
  ASSERT_TRUE(qobject_cast<IncrementalLayout*>(layout()));
  struct Edit {
    const char* name;
    std::function<void(QTextCursor&)> apply;
  };
  const QString longText = QString("word ").repeated(200);
  // The edits pile up on one document, so their order matters. The third joins what the second
  // broke, and the last leaves only the long first paragraph, which the check of a narrower window
  // needs.
  const Edit edits[] = {
      {"a character typed at the start", [](QTextCursor& c) { c.insertText("x"); }},
      {"a paragraph broken at the start", [](QTextCursor& c) { c.insertBlock(); }},
      {"two paragraphs joined", [](QTextCursor& c) { c.deleteChar(); }},
      {"the first paragraph wrapped over many lines", [&](QTextCursor& c) { c.insertText(longText); }},
      {"forty paragraphs removed from the middle",
       [](QTextCursor& c) {
         c.setPosition(c.document()->findBlockByNumber(100).position());
         c.setPosition(c.document()->findBlockByNumber(140).position(), QTextCursor::KeepAnchor);
         c.removeSelectedText();
       }},
      {"many paragraphs pasted into the middle",
       [](QTextCursor& c) {
         c.setPosition(c.document()->findBlockByNumber(50).position());
         c.insertText(QString("pasted\u2029").repeated(700));
       }},
      {"a paragraph in large type",
       [](QTextCursor& c) {
         c.setPosition(c.document()->findBlockByNumber(3).position());
         c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
         QTextCharFormat big;
         big.setFontPointSize(40);
         c.mergeCharFormat(big);
       }},
      {"everything after the first paragraph removed",
       [](QTextCursor& c) {
         c.movePosition(QTextCursor::EndOfBlock);
         c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
         c.removeSelectedText();
       }},
  };
  for (const Edit& e : edits) {
    // A new cursor stands at the start of the document, which is where the edits that set no
    // position take effect.
    QTextCursor c(doc());
    e.apply(c);
    QApplication::processEvents();
    expectStacked(e.name);
  }
  // A narrower window wraps the long first paragraph into more lines.
  const int linesBefore = doc()->begin().layout()->lineCount();
  editor.resize(220, 300);
  QApplication::processEvents();
  expectStacked("a narrower window");
  EXPECT_GT(doc()->begin().layout()->lineCount(), linesBefore);
}

TEST_F(LayoutTest, OnlyTheLongParagraphBeingEditedKeepsItsShapedText) {
  // Shaped text costs tens of bytes a character: kept for the long paragraph a
  // key goes into, let go by the one before, through paragraphs that come and
  // go above it.
  const QString longText = QString("word ").repeated(1200);
  // Each text is 6000 characters, put in front of the short text already there, so the paragraph
  // numbers stay as they were.
  for (const int n : {10, 20, 30}) {
    QTextCursor c(doc()->findBlockByNumber(n));
    c.insertText(longText);
  }
  QApplication::processEvents();
  auto typeInto = [](int block) {
    return [block](QTextCursor& c) {
      // 3000 characters in is the middle of the long text, well away from the paragraph's ends.
      c.setPosition(c.document()->findBlockByNumber(block).position() + 3000);
      c.insertText("x");
    };
  };
  auto removeParagraphs = [](int from, int to) {
    return [from, to](QTextCursor& c) {
      c.setPosition(c.document()->findBlockByNumber(from).position());
      c.setPosition(c.document()->findBlockByNumber(to).position(), QTextCursor::KeepAnchor);
      c.removeSelectedText();
    };
  };
  struct Step {
    const char* name;
    std::function<void(QTextCursor&)> apply;
    int keeping;  // the paragraph that keeps its shaped text after it, -1 none
  };
  // The numbers follow the long paragraphs as they move. A break in paragraph 5 pushes 20 to 21
  // and the join brings it back. Removing from the start of 12 to the start of 16 takes four
  // paragraphs, so 20 becomes 16 and the third, once 30, becomes 26. Removing 25 to 27 then takes
  // the third with it, and none is left keeping its shaped text. Paragraph 10 lies above all but
  // the break and the join, which cancel out.
  const Step steps[] = {
      {"a key in the first long paragraph", typeInto(10), 10},
      {"a key in the second", typeInto(20), 20},
      {"a paragraph broken above it",
       [](QTextCursor& c) {
         c.setPosition(c.document()->findBlockByNumber(5).position() + 2);
         c.insertBlock();
       },
       21},
      {"the two joined again",
       [](QTextCursor& c) {
         c.setPosition(c.document()->findBlockByNumber(5).position());
         c.movePosition(QTextCursor::EndOfBlock);
         c.deleteChar();
       },
       20},
      {"paragraphs above it removed", removeParagraphs(12, 16), 16},
      {"a key in the third", typeInto(26), 26},
      {"the third removed", removeParagraphs(25, 28), -1},
      {"a key in the first again", typeInto(10), 10},
  };
  for (const Step& step : steps) {
    QTextCursor c(doc());
    step.apply(c);
    auto* incremental = qobject_cast<IncrementalLayout*>(layout());
    ASSERT_TRUE(incremental);
    // Layout may need several turns of the event loop to finish; the limit of 100 keeps a layout
    // that never completes from hanging the test.
    for (int turn = 0; turn < 100 && !incremental->complete(); ++turn) QApplication::processEvents();
    expectStacked(step.name);
    // Looks at every paragraph, so a cache left on in the previous one fails as surely as one
    // missing in the current one. A value of -1 matches no block number and demands that all are
    // off.
    for (QTextBlock b = doc()->begin(); b.isValid(); b = b.next())
      EXPECT_EQ(b.layout()->cacheEnabled(), b.blockNumber() == step.keeping) << step.name << ": paragraph "
                                                                             << b.blockNumber();
  }
}

TEST_F(LayoutTest, TablesListsAndImagesGoBackToQtsOwnLayout) {
  struct Case {
    const char* name;
    std::function<void(QTextCursor&)> insert;
  };
  const Case cases[] = {
      {"table", [](QTextCursor& c) { c.insertTable(2, 2); }},
      {"list", [](QTextCursor& c) { c.insertList(QTextListFormat::ListDisc); }},
      {"image",
       [](QTextCursor& c) {
         QImage image(8, 8, QImage::Format_RGB32);
         image.fill(Qt::red);
         // Registered under the name the image is inserted by, so the document finds it without a
         // file on disk.
         c.document()->addResource(QTextDocument::ImageResource, QUrl("red.png"), image);
         c.insertImage("red.png");
       }},
  };
  for (const Case& k : cases) {
    // Each case gets a new document, so that the table of one case can't be what sends the next to
    // Qt's layout.
    editor.replaceDocument(editor.newDocument());
    QTextCursor c(doc());
    c.insertText("before ");
    k.insert(c);
    // After a table or list is inserted the cursor stands in its first cell or item, so this text
    // lands inside it; only for the image does it follow on the same line.
    c.insertText(" after");
    QApplication::processEvents();
    EXPECT_FALSE(qobject_cast<IncrementalLayout*>(layout())) << k.name;
    editor.setTextCursor(c);
    // repaint() draws at once rather than queueing, so the new layout has really painted before
    // the cursor is asked for its place.
    editor.viewport()->repaint();
    EXPECT_TRUE(editor.cursorRect().isValid()) << k.name;
    EXPECT_GT(layout()->documentSize().height(), 0) << k.name;
  }
}

// Every paragraph of the editor's document has as many lines as Qt's own
// layout gives it on a copy at the same width.
void expectLinesLikeQts(TRichEdit& editor, const std::string& where) {
  // Differences are reported without stopping, so one run lists every paragraph that disagrees at
  // this width. The editor's total is checked apart from them, as it is a separate answer.
  const LineAgreement agreement = compareLineCounts(editor);
  for (const LineAgreement::Difference& d : agreement.differences)
    ADD_FAILURE() << where << ", paragraph " << d.paragraph << ": " << d.ours << " lines, Qt's layout " << d.qts << ": "
                  << editor.document()->findBlockByNumber(d.paragraph).text().toStdString();
  EXPECT_EQ(editor.lineCount(), agreement.qtsLines) << where;
}

TEST(LayoutLines, CountLikeQtsOwnLayoutAtEveryWidth) {
  // A study sheet of bold rows near the edge at some widths, and paragraphs of
  // prose with punctuation and a line break.
  std::string list;
  // Gives anachronism0, aberrant37, aberrant74, anachronism111 and so on: two word lengths with a
  // growing number behind them, so that row widths vary.
  for (int i = 0; i < 2000; ++i) list += std::string(i % 3 ? "aberrant" : "anachronism") + std::to_string(i * 37) + "\n";
  std::vector<std::string> lines = studySheetLines(list);
  for (int i = 0; i < 40; ++i)
    lines.push_back(std::string(size_t(i * 7), 'x') + " Qt's own layout, wrapped at the page width; " +
                    std::string(size_t(i * 3), 'y') + "\nand on.");
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  bold.setFontPointSize(12);
  for (const int width : {250, 333, 480, 617, 800}) {
    // A new editor for each width, filled before it takes the document, tests the first layout at
    // that width. The kerning test below resizes one editor instead and so tests rewrapping.
    TRichEdit editor;
    editor.resize(width, 300);
    editor.show();
    QTextDocument* d = editor.newDocument();
    fillWithLines(*d, lines, bold, true);
    editor.replaceDocument(d);
    QApplication::processEvents();
    expectLinesLikeQts(editor, "width " + std::to_string(width));
  }
}


TEST(LayoutLines, CountLikeQtsOwnLayoutWithKerningLigaturesAndRunsInsideWords) {
  // Formats: two that differ in colour only (one face), another face with
  // glyphs that reach past their advance, and a second colour of it.
  QTextCharFormat black, blue, slanted, red;
  black.setFontWeight(QFont::Bold);
  black.setFontPointSize(12);
  black.setForeground(Qt::black);
  // Copied only once the weight and size are set, so that the two formats differ in nothing but
  // colour.
  blue = black;
  blue.setForeground(Qt::blue);
  slanted.setFontItalic(true);
  slanted.setFontPointSize(11);
  red = slanted;
  red.setForeground(Qt::red);
  struct Run {
    const char* text;
    // Points at the formats above, which must therefore outlive the cases.
    const QTextCharFormat* format;
  };
  struct Case {
    const char* name;
    std::vector<Run> runs;
  };
  // Kerning and ligatures come once as a single run and once cut by colour inside words, as in
  // AV|ATAR or of|fice, where a pair or a joined glyph would straddle the cut.
  const std::vector<Case> cases = {
      {"kerning pairs in one run", {{"AVATAR WAVE Toyota LTA Yoyo To Vw PAW AT Ty Wa", &black}}},
      {"kerning pairs split by a colour",
       {{"AV", &black}, {"ATAR W", &blue}, {"AVE To", &black}, {"yota LT", &blue}, {"A Yo", &black}}},
      {"ligatures", {{"office affluent difficult waffle fjord flawless efficient", &black}}},
      {"ligatures split by a colour",
       {{"of", &black}, {"fice af", &blue}, {"fluent dif", &black}, {"ficult waf", &blue}, {"fle", &black}}},
      {"blanks before, between and after",
       {{"         abate40     ", &black}, {"   aberrant41", &blue}, {"        abscond42      ", &black}}},
      {"a slanted face", {{"fjord left sniff jiffy staff of fulfil turf elf golf if", &slanted}}},
      {"a slanted face in colours", {{"fjor", &slanted}, {"d lef", &red}, {"t sniff jif", &slanted}, {"fy staf", &red}}},
      {"words of digits and letters", {{"abate40 aberrant41 abscond42 acumen43 adamant44 admonish45", &black}}},
  };
  TRichEdit editor;
  editor.resize(300, 300);
  editor.show();
  QTextDocument* d = editor.newDocument();
  {
    // Enough paragraphs to be measured from the document's text at once; a
    // word of growing length in front moves every word across the edge.
    QTextCursor c(d);
    for (int i = 0; i < 2400; ++i) {
      if (i) c.insertBlock();
      // With eight cases the prefix grows by one letter every eight paragraphs: none for 0 to 7,
      // one i for 8 to 15, 22 for 176 to 183, then none again from 184. Each case thus meets every
      // prefix length.
      c.insertText(QString(i / int(cases.size()) % 23, 'i') + " ", black);
      for (const Run& r : cases[size_t(i) % cases.size()].runs) c.insertText(r.text, *r.format);
    }
  }
  editor.replaceDocument(d);
  QApplication::processEvents();
  // 41 widths from 140 to 900. The step of 19 moves the edge by a small amount each time, so that
  // it falls at many different places in the words.
  for (int width = 140; width <= 900; width += 19) {
    editor.resize(width, 300);
    QApplication::processEvents();
    expectLinesLikeQts(editor, "width " + std::to_string(width));
  }
}

}  // namespace
}  // namespace tavelin
