// The editor's document layout: paragraphs one under another, each wrapped at
// the page width by its own QTextLayout, with their heights kept in a tree of
// sums. A change lays out only the paragraphs it touched and moves the rest by
// updating the tree; painting and hit tests look at the visible paragraphs
// only. Paragraphs not yet laid out count with an estimated height and are laid
// out in short slices while the program is idle, and on demand. Most paragraphs
// need no layout for their height: their lines follow from the advances of
// their characters, added up as Qt's line breaking adds them; a document being
// opened is painted first and measured after, its text read a piece at a time.
//
// It knows plain paragraphs only. A document that gains tables, lists or
// embedded objects goes back to Qt's own layout, which knows them all.
//
// Counting lines without a layout is a bet on Qt's internals: nothing in Qt's
// interface promises how it breaks lines. The count mirrors what Qt 6.4 does:
//  - widths add up in Qt's fixed-point units of 1/64 px (QFixed): each
//    character's shaped advance, rounded to them, and the room of a line, cut
//    down to them as QTextLine::setLineWidth takes it (QFixed::fromReal);
//  - kerning joins two neighbours only within a run of one format, as Qt
//    shapes each item of one format on its own (so a mark's colour parts the
//    letters at its ends);
//  - letters a face joins into a ligature are shaped as the whole piece of
//    the word around them, with that piece's own kerning to the blanks at its
//    sides;
//  - a word stays on the line while its advances fit; how far its last glyph
//    reaches past its advance (a negative right bearing, cut to 1/64 px)
//    counts only when the face's least right bearing could carry the line
//    past its room, the only time Qt asks the glyph;
//  - a line ends only at blanks, and blanks at its end may hang past the edge.
// Everything else is left to Qt's real layout of the paragraph: characters
// other than ASCII letters, digits and the blank; more than one face in a
// paragraph; letter or word spacing, capitals, stretched or raised text;
// paragraphs over 4000 characters; formats that keep lines together, set a
// line height or run right to left; text options other than wrapping at
// words, or with design metrics; runs of blanks and words wider than a line;
// and the first paragraph of each face, which shows the face's line height.
//
// A Qt that breaks lines otherwise gives wrong line numbers without a sound.
// tests/app/layout_agreement_test.cpp (and bench_layout_probe, for any file)
// sets every paragraph's count beside Qt's own layout of a copy and names the
// paragraph that differs. Where to look in Qt's source then: QTextLine::
// layout_helper and its LineBreakHelper in qtextlayout.cpp (how widths add up:
// calculateNewWidth, checkFullOtherwiseExtend; the right bearing:
// calculateRightBearing, negativeRightBearing, minimumRightBearing from
// QFontEngine::minRightBearing); QTextLine::setLineWidth (the room);
// QTextEngine::itemize, shapedGlyphs and shapeText / shapeTextWithHarfbuzzNG
// in qtextengine.cpp (items of one format, kerning, ligatures); QFixed in
// qfixed_p.h (the units and their rounding). Then fix the rule that differs
// here, in quickLines, widthsOf, pieceOf, kerningOf, fontOf, roomOf and Breaker.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QHash>
#include <QString>
#include <QTimer>
#include <array>
#include <utility>
#include <cstdint>
#include <vector>

class QTextBlock;
class QTextBlockFormat;
class QTextFragment;

namespace tavelin {

// Sums of paragraph heights: the heights in chunks of about a thousand, and the
// chunks' sums and sizes in Fenwick trees. A change of one height, the top of
// any paragraph and the paragraph at a height cost O(log n) plus a walk within
// one chunk; inserting or removing paragraphs moves the rest of one chunk.
class HeightTree {
 public:
  void assign(const std::vector<float>& heights);
  void insert(int at, int count, float height);
  void erase(int at, int count);
  void set(int i, float height);
  float at(int i) const;
  int size() const { return size_; }
  // Sum of the heights of paragraphs 0 .. i-1.
  double top(int i) const;
  double total() const { return total_; }
  // The paragraph that `y` falls in (the last one for y past the end).
  int find(double y) const;

 private:
  struct Chunk {
    std::vector<float> heights;
    double sum = 0;
  };
  // The chunk that holds paragraph i, and i's place in it.
  std::pair<int, int> locate(int i) const;
  int firstOf(int chunk) const;
  double sumBefore(int chunk) const;
  void rebuild();
  void split(int chunk);

  std::vector<Chunk> chunks_;
  std::vector<double> sums_;  // 1-based Fenwick trees over the chunks
  std::vector<int> counts_;
  int size_ = 0;
  double total_ = 0;
};

class IncrementalLayout : public QAbstractTextDocumentLayout {
  Q_OBJECT
 public:
  explicit IncrementalLayout(QTextDocument* document);

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override;
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

  // Lays out every paragraph up to `blockNumber`, however long that takes:
  // what exact line numbers above a place need.
  void layOutThrough(int blockNumber);
  // Whether every paragraph is laid out, none estimated.
  bool complete() const { return unlaid_ == 0; }

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // A face as the quick count sees it, in the units of Qt's line breaking
  // (1/64 px): the advances of letters, digits and the blank (negative for the
  // characters left to the real layout), how far each glyph reaches past its
  // advance, the most any glyph does as the face reports it, and the height of
  // a line in it, once a laid-out paragraph has shown it. The kerning of two
  // characters is found when a paragraph first has them side by side.
  struct Face {
    QFont font;
    std::array<int, 128> advance;
    std::array<int, 128> overhang;
    int reach = 0;
    std::vector<std::int16_t> kerning;  // 128 x 128, kUnknown until asked
    // Letters Qt joins into ligatures, shaped whole: their width, how far the
    // last glyph reaches past it, and the kerning with a blank before and after.
    struct Piece {
      int width, overhang, blankBefore, blankAfter;
    };
    QHash<QString, Piece> pieces;
    float lineHeight = -1;
  };

  void reset();
  // Lays out paragraph `i` (the block `b`) if it is not; true when its height
  // changed. `edited`: laid out for a change the user made in it.
  bool layOut(const QTextBlock& b, int i, bool edited = false);
  // Paragraph `i` keeps its shaped text from now on, and the one that kept it lets it go.
  void keepShaping(int i);
  // Makes paragraph i's height and line count exact, without laying it out
  // where its lines plainly follow from the advances of its characters; true
  // when its height changed.
  bool measure(const QTextBlock& b, int i);
  // The same with the paragraph's text at hand; where its lines do not follow
  // from its advances it is laid out only when `always`.
  bool measure(const QTextBlock& b, int i, const char16_t* text, int length, bool always);
  // What a paragraph format leaves of the page to the lines, in 1/64 px, and
  // whether its lines follow from the widths of its words.
  struct Room {
    bool known = false, plain = false;
    int first = 0, rest = 0;  // the first line, the others
    qreal top = 0, bottom = 0;
  };
  const Room& roomOf(const QTextBlock& b);
  // The lines of a paragraph in one face, from its advances as Qt's line
  // breaking adds them up; 0 when they do not tell (other characters, several
  // faces, a word wider than a line).
  int quickLineCount(const QTextBlock& b, const Room& room, const char16_t* text, int length, int* face);
  // The same for text in `face` whose runs of one format end at `ends`; -1 at a ligature.
  int quickLines(Face& face, const char16_t* text, int length, const std::vector<int>& ends, const Room& room);
  int fontOf(int formatIndex, const QTextCharFormat& format);
  // Measures the paragraphs from firstUnlaid_ to `end` - 1 with the document's
  // text read in large pieces (never whole when `inPieces`); false when that
  // cannot be read paragraph by paragraph.
  bool measureInBulk(int end, bool always, bool inPieces = false);
  // What `a` gains in advance (1/64 px) when `b` follows it in one run, or
  // kLigature when Qt shapes the two as one glyph.
  int kerningOf(Face& face, char16_t a, char16_t b);
  const Face::Piece& pieceOf(Face& face, const char16_t* text, int length);
  // The widths Qt's line breaking adds up for `length` characters in one face,
  // one a character (1/64 px), into advances_, and into overhang_ how far each
  // reaches past its advance; `ends` are where the runs of one format end.
  // False when the widths do not tell.
  bool widthsOf(Face& face, const char16_t* text, int length, const std::vector<int>& ends);
  void markUnlaid(int i);
  void layOutBefore(int i);
  void idleSlice();
  void placeLayout(const QTextBlock& b, int i) const;
  void noteSize(double oldTotal);
  void fallBackToQt();
  double blockTop(int i) const { return topMargin_ + heights_.top(i); }
  qreal pageWidth() const;

  // What is known of each paragraph: its height only estimated, measured
  // (height and line count exact), or laid out (its QTextLayout holds lines).
  enum : std::uint8_t { Estimated, Measured, LaidOut };
  HeightTree heights_;
  std::vector<std::uint8_t> laid_;
  int unlaid_ = 0;       // paragraphs only estimated
  int firstUnlaid_ = 0;  // no paragraph before it is only estimated
  int keptShaping_ = -1;  // the long paragraph being edited, which keeps its shaped text

  std::vector<Face> faces_;
  std::vector<int> faceOfFormat_;  // by format index; -1 unknown, -2 left to the real layout
  std::vector<Room> rooms_;        // by format index
  bool quickOption_ = false;       // the document's text option lets lines follow from widths
  std::vector<int> advances_, overhang_, fragmentEnds_;  // kept between paragraphs, so measuring allocates once
  float estimate_ = 16;  // height of a paragraph not yet laid out
  qreal width_ = -1;     // the page width the laid paragraphs were wrapped at
  qreal widest_ = 0;     // the widest laid line, for a page narrower than a word
  qreal topMargin_ = 0, leftMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
  bool fallingBack_ = false;
  QTimer idle_;
  bool slicesAfterPaint_ = false;  // the slices start once the view has painted
};

}  // namespace tavelin
