#include "app/output/paged_document.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextFrame>

#include <memory>
#include <vector>

#include "app/output/paged_parts.h"

namespace tavelin {

using namespace paged;

namespace {

// Where a part begins and how many of its pages it paints.
struct Cut {
  int first = 0;      // its first paragraph
  int end = 0;        // and the one after its last
  int firstPage = 0;  // the document's page of the part's first page
  int pages = 0;      // the part's pages it paints, from its first
};

// The pages of the whole document, laid out a part at a time.
//
// With `stopAtWide`, it stops at the first paragraph that does not fit the
// page's width unbroken and returns false.
bool cutPages(const Parts& parts, const QSizeF& page, const std::function<void(double)>& progress,
              std::vector<Cut>& cuts, bool stopAtWide = false) {
  cuts.clear();
  const int total = parts.paragraphs();
  PageWalk walk(parts, page, 0, 0);
  Step step;
  while (walk.next(step)) {
    if (stopAtWide && hasWide(*step.part, step.next - step.first, page.width())) return false;
    cuts.push_back({step.first, step.end, step.firstPage, step.pages});
    if (progress && !step.last) progress(double(step.next) / total);
  }
  return true;
}

}  // namespace

void paintPages(const QTextDocument& doc, QPainter& painter, QPagedPaintDevice& device, const QRectF& body,
                const PageDecoration& decorate, qreal smallestScale, const std::function<void(double)>& progress) {
  const bool ownLines = onlyParagraphs(doc);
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
    const PagePainting how{painter, device, body, decorate, scale, page, false};
    QTextBlock first = copy->begin();
    for (int i = 0; i < pageCount; ++i) {
      paintPage(how, *copy, i, pageCount, 0, i == 0, first);
      if (progress) progress(double(i + 1) / pageCount);
    }
    return;
  }

  // The program's own documents: a part at a time, first for where the pages
  // fall, then painting them.
  const DocumentLook look(doc);
  const Parts parts(doc, look, painter.device());
  const int total = parts.paragraphs();
  const auto partProgress = [&](double from, double share) {
    return [&progress, from, share](double part) {
      if (progress) progress(from + share * part);
    };
  };
  // Where the pages fall at full size; once a paragraph does not fit unbroken,
  // the lines are measured so, and the pages laid out again for the scale
  // that fits the widest.
  qreal scale = 1;
  std::vector<Cut> cuts;
  if (!cutPages(parts, body.size(), partProgress(0, 0.3), cuts, smallestScale < 1)) {
    qreal widest = 0;
    for (int first = 0; first < total;) {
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
  const PagePainting how{painter, device, body, decorate, scale, page, true};
  for (const Cut& cut : cuts) {
    const std::unique_ptr<QTextDocument> part = parts.make(cut.first, cut.end);
    part->setPageSize(page);
    part->documentLayout()->documentSize();
    QTextBlock first = part->begin();
    for (int i = 0; i < cut.pages; ++i) {
      const int pageInAll = cut.firstPage + i;
      paintPage(how, *part, pageInAll, pageCount, cut.firstPage, pageInAll == 0, first);
      if (progress) progress(0.7 + 0.3 * (pageInAll + 1) / pageCount);
    }
  }
}

}  // namespace tavelin
