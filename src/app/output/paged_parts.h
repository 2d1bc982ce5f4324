// The pieces the paged layout is made of: the document copied for laying out a
// part of it at a time, on any thread; the walk from part to part along the
// pages; the drawing of a page's lines.
#pragma once

#include <QFont>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextOption>

#include <functional>
#include <memory>
#include <vector>

#include "app/output/paged_document.h"

namespace tavelin::paged {

// A part of the document is laid out at a time, of about this many characters:
// enough for several pages, few enough that laying it out takes a moment. The
// whole document laid out at once would hold every line's layout, and its
// positions, kept by Qt in 26.6 fixed point, run out past some 33 million
// device pixels (a few hundred thousand lines at a printer's resolution).
inline constexpr int kPartCharacters = 32 * 1024;

// Qt keeps a layout's positions in 64ths of a device pixel; a page's height
// too, the rest cut off.
qreal asLaidOut(qreal y);

// Paragraphs alone, without tables, lists or other frames: the program's own
// documents, whose lines it draws itself.
bool onlyParagraphs(const QTextDocument& doc);

// Widens `widest` to the widest of the document's lines, laid out unbroken,
// that are no wider than width / smallest: the pages shrink until it fits.
// Sets `wider`, when given, if any line is wider than `width`.
void widestUnbroken(QTextDocument& doc, qreal width, qreal smallest, qreal& widest, bool* wider = nullptr);

// What every part of the document has of it: its formats, by number, its
// face and options.
struct DocumentLook {
  explicit DocumentLook(const QTextDocument& doc);
  // A copy that shares nothing with the document's: Qt keeps a format's font,
  // made when first asked, in the format's shared data, so two threads asking
  // the same format would write it at once.
  DocumentLook ownCopy() const;

  QList<QTextFormat> formats;
  QFont font;
  QTextOption option;
  qreal indentWidth;
  bool designMetrics;

 private:
  DocumentLook() = default;
};

// Some of the document's paragraphs, [from, to), copied on the document's
// thread: their text, and where each paragraph and each run of one format
// begin in it, with the formats' numbers. Parts are made from it on any thread.
struct Paragraphs {
  struct Paragraph {
    int start;        // in text
    int blockFormat;  // numbers in the look's formats
    int charFormat;
    int firstRun;
  };
  struct Run {
    int start;
    int length;
    int format;
  };

  Paragraphs(const QTextDocument& doc, int from, int to);

  // With its separator, as QTextBlock::length(); n counts from the document's first.
  int length(int n) const { return paragraphs[std::size_t(n - from) + 1].start - paragraphs[std::size_t(n - from)].start; }

  int from;
  int to;
  int total;  // the document's paragraphs
  QString text;
  std::vector<Paragraph> paragraphs;  // and one past the last, where the text ends
  std::vector<Run> runs;
  bool images = false;  // some run is an image
};

// Thrown by parts made from some paragraphs when asked for others.
struct OutsideParagraphs {};

// The document's paragraphs, a part at a time, each part a document of its own
// laid out as the whole would be from where the part begins.
class Parts {
 public:
  // On the document's own thread: its paragraphs copied as parts need them.
  Parts(const QTextDocument& doc, const DocumentLook& look, QPaintDevice* device)
      : doc_(&doc), look_(look), device_(device), total_(doc.blockCount()) {}
  // On any thread, with a look of its own: the paragraphs of `some` alone.
  Parts(const Paragraphs& some, const DocumentLook& look, QPaintDevice* device)
      : some_(&some), look_(look), device_(device), total_(some.total) {}

  // Paragraphs [first, end) in a fresh document.
  std::unique_ptr<QTextDocument> make(int first, int end) const;

  // Where a part of about `characters` characters from paragraph `first` ends:
  // the paragraph after its last.
  int endOf(int first, int characters) const;

  int paragraphs() const { return total_; }

 private:
  std::unique_ptr<QTextDocument> make(const Paragraphs& from, int first, int end) const;

  const QTextDocument* doc_ = nullptr;
  const Paragraphs* some_ = nullptr;
  const DocumentLook& look_;
  QPaintDevice* device_;
  int total_;
};

// A part laid out from a paragraph at the top of one of the document's pages,
// and how many of its pages, from its first, are the document's.
struct Step {
  std::unique_ptr<QTextDocument> part;
  int first = 0;      // its first paragraph
  int end = 0;        // and the one after its last
  int next = 0;       // the paragraph at the top of the page after its pages (end at the last)
  int firstPage = 0;  // the document's page of the part's first page
  int pages = 0;      // the part's pages that are the document's, from its first
  bool last = false;  // the part reaches the end of the document
};

// The pages of the document, laid out a part at a time from a paragraph that
// begins a page. A part ends before its last page that begins with a
// paragraph's first line: laid out from there, at the top of a page, the rest
// of the document falls on its pages as it does laid out whole. (A line that
// does not fit at the foot of a page goes to the top of the next, so the
// sheet's rows begin every page.) A part with no such page grows.
class PageWalk {
 public:
  PageWalk(const Parts& parts, const QSizeF& page, int first, int firstPage)
      : parts_(parts), page_(page), first_(first), firstPage_(firstPage) {}
  // The next part; false after the last.
  bool next(Step& step);

 private:
  const Parts& parts_;
  QSizeF page_;
  int first_;
  int firstPage_;
  bool done_ = false;
};

// The paragraph, of the part's first `count`, whose first line begins the
// part's page `page` at its top, as a number in the document (the part begins
// at `first`); -1 if a paragraph runs on from the page before.
int paragraphAtTop(const QTextDocument& part, int first, int count, int page, qreal pageHeight);

// Whether a paragraph of the laid-out part, among its first `count`, has a
// line broken at `width` or wider than it: one that may make the pages shrink.
bool hasWide(const QTextDocument& part, int count, qreal width);

// One of the document's pages painted from a laid-out part: the page
// `pageInAll` of `pageCount`, the part beginning at the top of page
// `partFirstPage`. `first` carries the search for the page's paragraphs from
// one page of the part to the next. A new page of the device is begun first
// unless `firstOnDevice`.
struct PagePainting {
  QPainter& painter;
  QPagedPaintDevice& device;
  const QRectF& body;
  const PageDecoration& decorate;
  qreal scale;
  QSizeF page;  // the body's size in the layout's units
  bool ownLines;
};
void paintPage(const PagePainting& how, QTextDocument& laidOut, int pageInAll, int pageCount, int partFirstPage,
               bool firstOnDevice, QTextBlock& first);

}  // namespace tavelin::paged
