// The editor's document layout: paragraphs one under another, each wrapped at
// the page width by its own QTextLayout, with their heights kept in a tree of
// sums. A change lays out only the paragraphs it touched and moves the rest by
// updating the tree; painting and hit tests look at the visible paragraphs
// only. Paragraphs not yet laid out count with an estimated height and are laid
// out in short slices while the program is idle, and on demand.
//
// It knows plain paragraphs only. A document that gains tables, lists or
// embedded objects goes back to Qt's own layout, which knows them all.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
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
  void reset();
  // Lays out paragraph `i` (the block `b`) if it is not; true when its height changed.
  bool layOut(const QTextBlock& b, int i);
  // Makes paragraph i's height and line count exact, without laying it out
  // where its lines plainly follow from the advances of its characters; true
  // when its height changed.
  bool measure(const QTextBlock& b, int i);
  // The lines of a paragraph in one face, from its advances; 0 when that is
  // not plain (other characters, several faces, a line near the edge).
  int quickLineCount(const QTextBlock& b, const QTextBlockFormat& format, int* face);
  int fontOf(int formatIndex, const QTextFragment& fragment);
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

  // A face as the one-line test sees it: advances of the ASCII characters
  // (negative for those it leaves to the real layout) and the height of a line
  // in it alone, once a laid-out paragraph has shown it.
  struct Face {
    QFont font;
    std::array<float, 128> advance;
    float lineHeight = -1;
  };
  std::vector<Face> faces_;
  std::vector<int> faceOfFormat_;  // by format index; -1 unknown, -2 left to the real layout
  struct Word {
    double blanks = 0, width = 0;
  };
  std::vector<Word> words_;  // kept between paragraphs, so measuring allocates once
  float estimate_ = 16;  // height of a paragraph not yet laid out
  qreal width_ = -1;     // the page width the laid paragraphs were wrapped at
  qreal widest_ = 0;     // the widest laid line, for a page narrower than a word
  qreal topMargin_ = 0, leftMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0;
  bool fallingBack_ = false;
  QTimer idle_;
};

}  // namespace tavelin
