#include "app/output/paged_document.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace tavelin {

namespace {

// How much the document must shrink so that its lines no wider than
// width / smallest fit width unbroken; 1 when they fit already.
qreal shrinkToFit(QTextDocument& doc, qreal width, qreal smallest) {
  QTextOption unbroken = doc.defaultTextOption();
  const QTextOption wrapping = unbroken;
  unbroken.setWrapMode(QTextOption::NoWrap);
  doc.setDefaultTextOption(unbroken);
  doc.setPageSize(QSizeF(width, 1e9));
  doc.documentLayout()->documentSize();
  qreal widest = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* lines = b.layout();
    for (int i = 0; lines && i < lines->lineCount(); ++i) {
      const qreal w = lines->lineAt(i).naturalTextWidth();
      if (w * smallest <= width) widest = std::max(widest, w);
    }
  }
  doc.setDefaultTextOption(wrapping);
  return widest > width ? width / widest : 1;
}

// Paragraphs alone, without tables, lists or other frames: the program's own
// documents, whose lines it draws itself.
bool onlyParagraphs(const QTextDocument& doc) {
  if (!doc.rootFrame()->childFrames().isEmpty()) return false;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    if (b.textList()) return false;
  return true;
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

void paintPages(const QTextDocument& doc, QPainter& painter, QPagedPaintDevice& device, const QRectF& body,
                const PageDecoration& decorate, qreal smallestScale) {
  const std::unique_ptr<QTextDocument> copy(doc.clone());
  QAbstractTextDocumentLayout* pages = copy->documentLayout();
  pages->setPaintDevice(painter.device());
  QTextFrameFormat root = copy->rootFrame()->frameFormat();
  root.setMargin(0);
  copy->rootFrame()->setFrameFormat(root);
  const qreal scale = smallestScale < 1 ? shrinkToFit(*copy, body.width(), smallestScale) : 1;
  const QSizeF page = body.size() / scale;
  copy->setPageSize(page);

  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, Qt::black);
  const bool ownLines = onlyParagraphs(*copy);
  const int pageCount = copy->pageCount();
  QTextBlock first = copy->begin();
  for (int i = 0; i < pageCount; ++i) {
    if (i > 0) device.newPage();
    const QRectF view(QPointF(0, i * page.height()), page);
    painter.save();
    painter.translate(body.topLeft());
    painter.scale(scale, scale);
    painter.translate(-view.topLeft());
    painter.setClipRect(view);
    context.clip = view;
    if (ownLines) drawPageLines(first, painter, view);
    else pages->draw(&painter, context);
    painter.restore();
    if (decorate) decorate(painter, i + 1, pageCount);
  }
}

}  // namespace tavelin
