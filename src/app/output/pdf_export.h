// The document as a PDF file: for learners without a printer, and for
// tavelin-sheet. Needs Qt GUI only, no widgets and no display.
#pragma once

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QTextDocument>

#include <functional>

namespace tavelin {

// Letter in the territories whose paper it is (the Americas from Canada to
// Chile, and the Philippines), A4 everywhere else.
QPageSize::PageSizeId paperOf(QLocale::Territory territory);

// The margin on every side of the page.
inline constexpr qreal kPdfMarginMillimetres = 15;

// Writes the whole document to fileName as a PDF of that paper: the text is
// real text (it can be selected and searched), in its own colours; every page
// has a small footer with documentName at the left and "n / N" at the right.
// It is written as every file of Tavelin's is (writeFileSafely): an existing
// file stays whole until the new one is, with its other names and its rights,
// and only a regular file is replaced. Returns false, with the system's reason
// in *reason, when the file cannot be written.
// `progress` hears how far the work has come, from 0 to 1, at least every
// 10 ms or every page; what it throws leaves no file (or the old file as it
// was) and comes out of writePdf, unless the file was already written whole.
// `painted`, when given, is called once the document is no longer needed: a
// caller that holds it only for the PDF may let go of it there.
//
// A long document's pages are painted on all the cores, a range of pages at a
// time, and the ranges' PDFs joined (see page_ranges.h).
bool writePdf(const QTextDocument& doc, const QString& fileName, const QString& documentName,
              const QPageSize& paper, QString* reason = nullptr,
              const std::function<void(double)>& progress = {}, const std::function<void()>& painted = {});

}  // namespace tavelin
