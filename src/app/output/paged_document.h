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
// are laid out on copies of its parts, one part at a time, so time and memory
// go with the document's length.
//
// With smallestScale below 1, lines a little too wide for the body (a study
// sheet's row in a fixed-pitch face) keep their columns: the pages shrink,
// down to that scale at most, until the widest of them fits unbroken. Lines
// that would need more (long paragraphs) wrap as usual.
//
// `progress`, when given, hears often how far the work has come, from 0 to 1;
// what it throws ends the work and comes out of paintPages.
void paintPages(const QTextDocument& doc, QPainter& painter, QPagedPaintDevice& device, const QRectF& body,
                const PageDecoration& decorate = {}, qreal smallestScale = 1,
                const std::function<void(double)>& progress = {});

}  // namespace tavelin
