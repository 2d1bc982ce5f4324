// A long document's pages painted a range at a time, the ranges side by side
// on threads of their own, each on a device of its own (a PDF of its pages).
#pragma once

#include <QByteArray>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/output/paged_document.h"

namespace tavelin {

// A device for one range of pages, with a painter begun on it; made, painted
// and finished on one thread.
class PageRange {
 public:
  virtual ~PageRange() = default;
  virtual QPainter& painter() = 0;
  virtual QPagedPaintDevice& device() = 0;
  // Ends the painting: the range's pages as the device wrote them.
  virtual QByteArray finish() = 0;
};
using MakePageRange = std::function<std::unique_ptr<PageRange>()>;

// The pages paintPages would paint, in ranges of `pagesPerRange` pages (the
// last may have fewer), each range on a device made by `makeRange`, on up to
// `threads` threads; `makeRange` and `decorate` are called on those threads.
// The ranges do not depend on the threads: the same document gives the same
// ranges on any machine.
//
// Where the pages fall is foreseen from the document's first pages, for
// documents whose pages hold the same number of paragraphs after the first (a
// study sheet's rows), and each range checks that the next begins where it
// was foreseen to. Returns nothing, having painted nothing that counts, for a
// document with fewer pages than two ranges, one with tables, lists, frames or
// images, or one whose pages were not as foreseen: paintPages paints those.
//
// `progress` hears from 0 to 1, on the calling thread, at least every 10 ms;
// what it throws ends the work (the threads stop first) and comes out of here.
std::optional<std::vector<QByteArray>> paintPageRanges(const QTextDocument& doc, const QRectF& body,
                                                       const MakePageRange& makeRange,
                                                       const PageDecoration& decorate, qreal smallestScale,
                                                       const std::function<void(double)>& progress, int threads,
                                                       int pagesPerRange);

}  // namespace tavelin
