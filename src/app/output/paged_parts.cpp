#include "app/output/paged_parts.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tavelin::paged {

namespace {

constexpr qreal kNear = 1.0 / 128;

// Whether `top` lies at the top of a page, and which.
bool atTopOfPage(qreal top, qreal pageHeight, qreal roundedHeight, int& page) {
  page = int(std::floor((top + kNear) / pageHeight));
  // (A page's height rounded rather than cut off would do as well.)
  return std::abs(top - page * pageHeight) < kNear || std::abs(top - page * roundedHeight) < kNear;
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

}  // namespace

qreal asLaidOut(qreal y) { return std::floor(y * 64) / 64; }

bool onlyParagraphs(const QTextDocument& doc) {
  if (!doc.rootFrame()->childFrames().isEmpty()) return false;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.textList()) return false;
  return true;
}

void widestUnbroken(QTextDocument& doc, qreal width, qreal smallest, qreal& widest, bool* wider) {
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
      if (wider && w > width) *wider = true;
    }
  }
}

DocumentLook::DocumentLook(const QTextDocument& doc)
    : formats(doc.allFormats()),
      font(doc.defaultFont()),
      option(doc.defaultTextOption()),
      indentWidth(doc.indentWidth()),
      designMetrics(doc.useDesignMetrics()) {}

DocumentLook DocumentLook::ownCopy() const {
  DocumentLook own;
  own.formats.reserve(formats.size());
  for (const QTextFormat& format : formats) {
    QTextFormat copy(format.type());
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) copy.setProperty(it.key(), it.value());
    own.formats.push_back(copy);
  }
  own.font = font;
  own.option = option;
  own.indentWidth = indentWidth;
  own.designMetrics = designMetrics;
  return own;
}

Paragraphs::Paragraphs(const QTextDocument& doc, int first, int end)
    : from(first), to(std::min(end, doc.blockCount())), total(doc.blockCount()) {
  paragraphs.reserve(std::size_t(std::max(0, to - from)) + 1);
  QTextBlock b = doc.findBlockByNumber(from);
  for (int n = from; n < to; ++n, b = b.next()) {
    paragraphs.push_back({int(text.size()), b.blockFormatIndex(), b.charFormatIndex(), int(runs.size())});
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment piece = it.fragment();
      runs.push_back({int(text.size()), piece.length(), piece.charFormatIndex()});
      text += piece.text();
      if (piece.charFormat().isImageFormat()) images = true;
    }
    text += QChar::ParagraphSeparator;
  }
  paragraphs.push_back({int(text.size()), -1, -1, int(runs.size())});
}

std::unique_ptr<QTextDocument> Parts::make(int first, int end) const {
  end = std::min(end, total_);
  if (doc_) return make(Paragraphs(*doc_, first, end), first, end);
  if (first < some_->from || end > some_->to) throw OutsideParagraphs();
  return make(*some_, first, end);
}

std::unique_ptr<QTextDocument> Parts::make(const Paragraphs& source, int first, int end) const {
  auto part = std::make_unique<QTextDocument>();
  part->setUndoRedoEnabled(false);
  part->setDefaultFont(look_.font);
  part->setDefaultTextOption(look_.option);
  part->setIndentWidth(look_.indentWidth);
  part->setUseDesignMetrics(look_.designMetrics);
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
  const QList<QTextFormat>& formats = look_.formats;
  const QStringView text(source.text);
  int blockFormatIndex = -1;
  for (int n = first; n < end; ++n) {
    const Paragraphs::Paragraph& p = source.paragraphs[std::size_t(n - source.from)];
    if (n == first) {
      cursor.setBlockFormat(formats.at(p.blockFormat).toBlockFormat());
      cursor.setBlockCharFormat(formats.at(p.charFormat).toCharFormat());
    } else if (!pending.isEmpty() && p.blockFormat == blockFormatIndex && p.charFormat == pendingIndex) {
      pending += QChar::ParagraphSeparator;
    } else {
      flush();
      cursor.insertBlock(formats.at(p.blockFormat).toBlockFormat(), formats.at(p.charFormat).toCharFormat());
    }
    blockFormatIndex = p.blockFormat;
    const int endRun = source.paragraphs[std::size_t(n - source.from) + 1].firstRun;
    for (int r = p.firstRun; r < endRun; ++r) {
      const Paragraphs::Run& run = source.runs[std::size_t(r)];
      if (run.format != pendingIndex || pending.isEmpty()) {
        flush();
        pendingIndex = run.format;
        pendingFormat = formats.at(run.format).toCharFormat();
      }
      pending += text.mid(run.start, run.length);
      if (pendingFormat.isImageFormat()) {
        // Only parts made on the document's thread have images.
        const QUrl name(pendingFormat.toImageFormat().name());
        if (doc_) part->addResource(QTextDocument::ImageResource, name, doc_->resource(QTextDocument::ImageResource, name));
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

int Parts::endOf(int first, int characters) const {
  int n = first;
  int count = 0;
  if (doc_) {
    for (QTextBlock b = doc_->findBlockByNumber(first); b.isValid() && (count < characters || n == first);
         b = b.next(), ++n)
      count += b.length();
    return n;
  }
  if (first < some_->from) throw OutsideParagraphs();
  for (; n < total_ && (count < characters || n == first); ++n) {
    if (n >= some_->to) throw OutsideParagraphs();
    count += some_->length(n);
  }
  return n;
}

bool PageWalk::next(Step& step) {
  if (done_) return false;
  const qreal pageHeight = asLaidOut(page_.height());
  const qreal roundedHeight = std::round(page_.height() * 64) / 64;
  const int total = parts_.paragraphs();
  int characters = kPartCharacters;
  for (;;) {
    step.first = first_;
    step.firstPage = firstPage_;
    step.end = parts_.endOf(first_, characters);
    step.part = parts_.make(first_, step.end);
    step.part->setPageSize(page_);
    const int pages = step.part->pageCount();
    if (step.end >= total) {
      step.pages = pages;
      step.next = step.end;
      step.last = true;
      done_ = true;
      return true;
    }
    // The last page past the first that a paragraph begins at the top of.
    int n = step.end - 1;
    int startPage = 0;
    for (QTextBlock b = step.part->lastBlock(); b.isValid() && n > step.first; b = b.previous(), --n) {
      const QTextLayout* lines = b.layout();
      if (lines->lineCount() == 0) continue;
      int at = 0;
      const bool atTop = atTopOfPage(lines->position().y() + lines->lineAt(0).y(), pageHeight, roundedHeight, at);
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
    step.pages = startPage;
    step.next = n;
    step.last = false;
    first_ = n;
    firstPage_ += startPage;
    return true;
  }
}

int paragraphAtTop(const QTextDocument& part, int first, int count, int page, qreal pageHeight) {
  const qreal roundedHeight = std::round(pageHeight * 64) / 64;
  pageHeight = asLaidOut(pageHeight);
  int n = 0;
  for (QTextBlock b = part.begin(); b.isValid() && n < count; b = b.next(), ++n) {
    const QTextLayout* lines = b.layout();
    if (lines->lineCount() == 0) continue;
    int at = 0;
    const bool atTop = atTopOfPage(lines->position().y() + lines->lineAt(0).y(), pageHeight, roundedHeight, at);
    if (at < page) continue;
    return at == page && atTop ? first + n : -1;
  }
  return -1;
}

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

void paintPage(const PagePainting& how, QTextDocument& laidOut, int pageInAll, int pageCount, int partFirstPage,
               bool firstOnDevice, QTextBlock& first) {
  if (!firstOnDevice) how.device.newPage();
  // The layout's pages lie at multiples of its own page height, a little less
  // than the page's: taken from the page's, the view would creep down the
  // layout from page to page, a pixel every hundred pages or so, and take in
  // the top of the next page's first line.
  const QRectF view(QPointF(0, (pageInAll - partFirstPage) * asLaidOut(how.page.height())), how.page);
  QPainter& painter = how.painter;
  painter.save();
  painter.translate(how.body.topLeft());
  painter.scale(how.scale, how.scale);
  painter.translate(-view.topLeft());
  painter.setClipRect(view);
  if (how.ownLines) {
    drawPageLines(first, painter, view);
  } else {
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = view;
    laidOut.documentLayout()->draw(&painter, context);
  }
  painter.restore();
  if (how.decorate) how.decorate(painter, pageInAll + 1, pageCount);
}

}  // namespace tavelin::paged
