#include "app/output/paged_document.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tavelin {

namespace {

// A part of the document is laid out at a time, of about this many characters:
// enough for several pages, few enough that laying it out takes a moment. The
// whole document laid out at once would hold every line's layout, and its
// positions, kept by Qt in 26.6 fixed point, run out past some 33 million
// device pixels (a few hundred thousand lines at a printer's resolution).
constexpr int kPartCharacters = 32 * 1024;

// Qt keeps a layout's positions in 64ths of a device pixel; a page's height
// too, the rest cut off.
qreal asLaidOut(qreal y) { return std::floor(y * 64) / 64; }

// Paragraphs alone, without tables, lists or other frames: the program's own
// documents, whose lines it draws itself.
bool onlyParagraphs(const QTextDocument& doc) {
  if (!doc.rootFrame()->childFrames().isEmpty()) return false;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.textList()) return false;
  return true;
}

// Widens `widest` to the widest of the document's lines, laid out unbroken,
// that are no wider than width / smallest: the pages shrink until it fits.
void widestUnbroken(QTextDocument& doc, qreal width, qreal smallest, qreal& widest) {
  QTextOption unbroken = doc.defaultTextOption();
  unbroken.setWrapMode(QTextOption::NoWrap);
  doc.setDefaultTextOption(unbroken);
  doc.setPageSize(QSizeF(width, -1));
  doc.documentLayout()->documentSize();
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* lines = b.layout();
    for (int i = 0; lines && i < lines->lineCount(); ++i) {
      const qreal w = lines->lineAt(i).naturalTextWidth();
      if (w * smallest <= width) widest = std::max(widest, w);
    }
  }
}

// Draws the lines that lie on the page. A paragraph continued on the next
// page, or a line pushed there, belongs to both pages' paragraphs; Qt's own
// drawing would put its text on both, hidden by the clip but still in the PDF,
// where it would be found and copied twice. Pages come in order and paragraphs
// lie one below the other, so `first` carries on from the page before: each
// page looks only at its own paragraphs, and the whole document is walked once.
void drawPageLines(QTextBlock& first, QPainter& painter, const QRectF& view) {
  painter.setPen(Qt::black);
  const auto boxOf = [](const QTextLayout* lines) { return lines->boundingRect().translated(lines->position()); };
  while (first.isValid() && boxOf(first.layout()).bottom() < view.top()) first = first.next();
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    const QTextLayout* lines = b.layout();
    const QPointF at = lines->position();
    if (boxOf(lines).top() > view.bottom()) break;
    // Lines that only touch the page's edges are not on it.
    for (int i = 0; i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      const qreal top = at.y() + line.y();
      if (top < view.bottom() - 0.5 && top + line.height() > view.top() + 0.5) line.draw(&painter, at);
    }
  }
}

// The document's paragraphs, a part at a time, each part a document of its own
// laid out as the whole would be from where the part begins.
class Parts {
 public:
  Parts(const QTextDocument& doc, QPaintDevice* device) : doc_(doc), device_(device) {}

  // Paragraphs [first, end) in a fresh document.
  std::unique_ptr<QTextDocument> make(int first, int end) const {
    auto part = std::make_unique<QTextDocument>();
    part->setUndoRedoEnabled(false);
    part->setDefaultFont(doc_.defaultFont());
    part->setDefaultTextOption(doc_.defaultTextOption());
    part->setIndentWidth(doc_.indentWidth());
    part->setUseDesignMetrics(doc_.useDesignMetrics());
    part->setDocumentMargin(0);
    QTextCursor cursor(part.get());
    cursor.beginEditBlock();
    // Text of one format goes in with one insert, paragraph ends too: a
    // separator that the cursor inserts gives the new block the format of the
    // block it splits, and the format of the text as its character format.
    QString pending;
    int pendingIndex = -1;
    QTextCharFormat pendingFormat;
    const auto flush = [&] {
      if (!pending.isEmpty()) cursor.insertText(pending, pendingFormat);
      pending.clear();
    };
    int blockFormatIndex = -1;
    QTextBlock b = doc_.findBlockByNumber(first);
    for (int n = first; n < end && b.isValid(); ++n, b = b.next()) {
      if (n == first) {
        cursor.setBlockFormat(b.blockFormat());
        cursor.setBlockCharFormat(b.charFormat());
      } else if (!pending.isEmpty() && b.blockFormatIndex() == blockFormatIndex && b.charFormatIndex() == pendingIndex) {
        pending += QChar::ParagraphSeparator;
      } else {
        flush();
        cursor.insertBlock(b.blockFormat(), b.charFormat());
      }
      blockFormatIndex = b.blockFormatIndex();
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment piece = it.fragment();
        if (piece.charFormatIndex() != pendingIndex || pending.isEmpty()) {
          flush();
          pendingIndex = piece.charFormatIndex();
          pendingFormat = piece.charFormat();
        }
        pending += piece.text();
        if (pendingFormat.isImageFormat()) {
          const QUrl name(pendingFormat.toImageFormat().name());
          part->addResource(QTextDocument::ImageResource, name, doc_.resource(QTextDocument::ImageResource, name));
          flush();
        }
      }
    }
    flush();
    cursor.endEditBlock();
    // Laid out for the device only once it is filled: a layout that follows
    // every insert would lay out the part as many times.
    part->documentLayout()->setPaintDevice(device_);
    return part;
  }

  // Where a part of about `characters` characters from paragraph `first` ends:
  // the paragraph after its last.
  int endOf(int first, int characters) const {
    int n = first;
    int count = 0;
    for (QTextBlock b = doc_.findBlockByNumber(first); b.isValid() && (count < characters || n == first);
         b = b.next(), ++n)
      count += b.length();
    return n;
  }

  int paragraphs() const { return doc_.blockCount(); }

 private:
  const QTextDocument& doc_;
  QPaintDevice* device_;
};

// Whether a paragraph of the laid-out part, among its first `count`, has a
// line broken at `width` or wider than it: one that may make the pages shrink.
bool hasWide(const QTextDocument& part, int count, qreal width) {
  QTextBlock b = part.begin();
  for (int n = 0; b.isValid() && n < count; b = b.next(), ++n) {
    const QTextLayout* lines = b.layout();
    for (int i = 0; i < lines->lineCount(); ++i)
      if (lines->lineAt(i).naturalTextWidth() > width) return true;
    if (lines->lineCount() > 1 && lines->lineCount() > 1 + b.text().count(QChar::LineSeparator)) return true;
  }
  return false;
}

// Where a part begins and how many of its pages it paints.
struct Cut {
  int first = 0;      // its first paragraph
  int end = 0;        // and the one after its last
  int firstPage = 0;  // the document's page of the part's first page
  int pages = 0;      // the part's pages it paints, from its first
};

// The pages of the whole document, laid out a part at a time. A part ends
// before its last page that begins with a paragraph's first line: laid out
// from there, at the top of a page, the rest of the document falls on its
// pages as it does laid out whole. (A line that does not fit at the foot of a
// page goes to the top of the next, so the sheet's rows begin every page.)
// A part with no such page grows.
//
// With `wideFrom`, it stops at the first part with a paragraph that does not
// fit the page's width unbroken, gives that part's first paragraph there and
// returns false: the paragraphs before it need not be measured unbroken.
bool cutPages(const Parts& parts, const QSizeF& page, const std::function<void(double)>& progress,
              std::vector<Cut>& cuts, int* wideFrom = nullptr) {
  cuts.clear();
  const qreal pageHeight = asLaidOut(page.height());
  const qreal roundedHeight = std::round(page.height() * 64) / 64;
  constexpr qreal kNear = 1.0 / 128;
  const int total = parts.paragraphs();
  Cut cut;
  int characters = kPartCharacters;
  for (;;) {
    cut.end = parts.endOf(cut.first, characters);
    const std::unique_ptr<QTextDocument> part = parts.make(cut.first, cut.end);
    part->setPageSize(page);
    const int pages = part->pageCount();
    if (cut.end >= total) {
      if (wideFrom && hasWide(*part, cut.end - cut.first, page.width())) {
        *wideFrom = cut.first;
        return false;
      }
      cut.pages = pages;
      cuts.push_back(cut);
      return true;
    }
    // The last page past the first that a paragraph begins at the top of.
    int n = cut.end - 1;
    int startPage = 0;
    for (QTextBlock b = part->lastBlock(); b.isValid() && n > cut.first; b = b.previous(), --n) {
      const QTextLayout* lines = b.layout();
      if (lines->lineCount() == 0) continue;
      const qreal top = lines->position().y() + lines->lineAt(0).y();
      const int at = int(std::floor((top + kNear) / pageHeight));
      // (A page's height rounded rather than cut off would do as well.)
      const bool atTop = std::abs(top - at * pageHeight) < kNear || std::abs(top - at * roundedHeight) < kNear;
      if (at < pages - 1 && at > 0 && atTop) {
        startPage = at;
        break;
      }
      if (at <= 0) break;
    }
    if (startPage == 0) {
      characters *= 2;
      continue;
    }
    if (wideFrom && hasWide(*part, n - cut.first, page.width())) {
      *wideFrom = cut.first;
      return false;
    }
    characters = kPartCharacters;
    cut.pages = startPage;
    cuts.push_back(cut);
    Cut next;
    next.first = n;
    next.firstPage = cut.firstPage + startPage;
    cut = next;
    if (progress) progress(double(cut.first) / total);
  }
}

}  // namespace

void paintPages(const QTextDocument& doc, QPainter& painter, QPagedPaintDevice& device, const QRectF& body,
                const PageDecoration& decorate, qreal smallestScale, const std::function<void(double)>& progress) {
  const bool ownLines = onlyParagraphs(doc);
  const auto paint = [&](QTextDocument& laidOut, int pageInAll, int pageCount, qreal scale,
                         const QSizeF& page, qreal partTop, QTextBlock& first) {
    if (pageInAll > 0) device.newPage();
    const QRectF view(QPointF(0, pageInAll * page.height() - partTop), page);
    painter.save();
    painter.translate(body.topLeft());
    painter.scale(scale, scale);
    painter.translate(-view.topLeft());
    painter.setClipRect(view);
    if (ownLines) {
      drawPageLines(first, painter, view);
    } else {
      QAbstractTextDocumentLayout::PaintContext context;
      context.palette.setColor(QPalette::Text, Qt::black);
      context.clip = view;
      laidOut.documentLayout()->draw(&painter, context);
    }
    painter.restore();
    if (decorate) decorate(painter, pageInAll + 1, pageCount);
  };

  if (!ownLines) {
    // Tables, lists and frames are laid out whole, as Qt lays them out.
    const std::unique_ptr<QTextDocument> copy(doc.clone());
    copy->documentLayout()->setPaintDevice(painter.device());
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(0);
    copy->rootFrame()->setFrameFormat(root);
    qreal widest = 0;
    qreal scale = 1;
    if (smallestScale < 1) {
      const QTextOption wrapping = copy->defaultTextOption();
      widestUnbroken(*copy, body.width(), smallestScale, widest);
      copy->setDefaultTextOption(wrapping);
      if (widest > body.width()) scale = body.width() / widest;
    }
    const QSizeF page = body.size() / scale;
    copy->setPageSize(page);
    const int pageCount = copy->pageCount();
    QTextBlock first = copy->begin();
    for (int i = 0; i < pageCount; ++i) {
      paint(*copy, i, pageCount, scale, page, 0, first);
      if (progress) progress(double(i + 1) / pageCount);
    }
    return;
  }

  // The program's own documents: a part at a time, first for where the pages
  // fall, then painting them.
  const Parts parts(doc, painter.device());
  const int total = parts.paragraphs();
  const auto partProgress = [&](double from, double share) {
    return [&progress, from, share](double part) {
      if (progress) progress(from + share * part);
    };
  };
  // Where the pages fall at full size; only from the first part with a
  // paragraph that does not fit unbroken on are they measured so, and the
  // pages laid out again for the scale that fits the widest.
  qreal scale = 1;
  std::vector<Cut> cuts;
  int wideFrom = 0;
  if (!cutPages(parts, body.size(), partProgress(0, 0.3), cuts, smallestScale < 1 ? &wideFrom : nullptr)) {
    qreal widest = 0;
    for (int first = wideFrom; first < total;) {
      const int end = parts.endOf(first, kPartCharacters);
      const std::unique_ptr<QTextDocument> part = parts.make(first, end);
      widestUnbroken(*part, body.width(), smallestScale, widest);
      first = end;
      if (progress) progress(0.3 + 0.2 * first / total);
    }
    if (widest > body.width()) scale = body.width() / widest;
    cutPages(parts, body.size() / scale, partProgress(0.5, 0.2), cuts);
  }
  const QSizeF page = body.size() / scale;
  const int pageCount = cuts.back().firstPage + cuts.back().pages;
  const qreal pageHeight = asLaidOut(page.height());
  for (const Cut& cut : cuts) {
    const std::unique_ptr<QTextDocument> part = parts.make(cut.first, cut.end);
    part->setPageSize(page);
    part->documentLayout()->documentSize();
    QTextBlock first = part->begin();
    for (int i = 0; i < cut.pages; ++i) {
      const int pageInAll = cut.firstPage + i;
      paint(*part, pageInAll, pageCount, scale, page, cut.firstPage * pageHeight, first);
      if (progress) progress(0.7 + 0.3 * (pageInAll + 1) / pageCount);
    }
  }
}

}  // namespace tavelin
