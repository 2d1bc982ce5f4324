// Lays a document out on pages and paints them, for the printer and for PDF files.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTextDocument>

#include <functional>

namespace tavelin {

// Paints the page's own parts beside its body (a footer): page counts from 1.
using PageDecoration = std::function<void(QPainter& painter, int page, int pageCount)>;

// Lays the whole document out in pages of body's size, in the units of the
// painter's device, and paints each page's text into body, starting a new page
// of the device between them; an empty document gives one blank page. Text in
// automatic colour is black. The document itself is left as it is: the pages
// are laid out on a copy.
//
// With smallestScale below 1, lines a little too wide for the body (a study
// sheet's row in a fixed-pitch face) keep their columns: the pages shrink,
// down to that scale at most, until the widest of them fits unbroken. Lines
// that would need more (long paragraphs) wrap as usual.
void paintPages(const QTextDocument& doc, QPainter& painter, QPagedPaintDevice& device, const QRectF& body,
                const PageDecoration& decorate = {}, qreal smallestScale = 1);

}  // namespace tavelin
