// Printing the editor's document on the application's printer.
#pragma once

#include <QPrinter>
#include <QString>
#include <QTextDocument>

class QWidget;

namespace tavelin {

// True when there is a printer to print on: a default printer, or at least one
// installed printer for the print dialog to offer.
bool hasDefaultPrinter();

// Prints the whole document under the job title, page after page, each page
// filling the printer's printable area with no margins of the program's own;
// an empty document gives one blank page. The document itself is left as it
// is: the pages are laid out on a copy.
void printDocument(const QTextDocument& doc, QPrinter& printer, const QString& jobTitle);

// Qt's preview of the pages as printDocument prints them, also with no printer
// (the preview then shows the pages of a PDF).
void previewPrint(QWidget* parent, const QTextDocument& doc, QPrinter& printer, const QString& jobTitle);

}  // namespace tavelin
