#include "app/output/printing.h"
#include "pdf_reading.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>
#include <optional>

namespace tavelin {
namespace {

// Prints to PDF files in a scratch folder and reads them back with poppler's tools.
class PrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!poppler::havePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    ASSERT_TRUE(dir_.isValid());
  }

  // A PDF printer on A4 paper, as the print dialog would leave it.
  void preparePrinter(QPrinter& printer, const QString& name) {
    path_ = dir_.filePath(name);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path_);
    printer.setPageSize(QPageSize(QPageSize::A4));
  }

  static QString run(const QString& program, const QStringList& args) {
    return QString::fromUtf8(poppler::runTool(program, args));
  }
  std::optional<QString> info(const QString& field) const { return poppler::pdfInfo(path_, field); }
  int pages() const { return poppler::pdfPages(path_); }
  QString text() const { return poppler::pdfText(path_); }

  QTemporaryDir dir_;
  QString path_;
};

// A study sheet: numbered rows of four words in bold 12 points.
void fillSheet(QTextDocument& doc, int rows) {
  QFont font("DejaVu Sans Mono");
  font.setPointSize(12);
  font.setBold(true);
  doc.setDefaultFont(font);
  QTextCursor cursor(&doc);
  for (int i = 1; i <= rows; ++i) {
    if (i > 1) cursor.insertBlock();
    cursor.insertText(QString("%1   row%1a   row%1b   row%1c   row%1d").arg(i, 3, 10, QChar('0')));
  }
}

// The pages the sheet needs when laid out alone, without margins, on the printable area.
int expectedPages(const QTextDocument& doc, QPrinter& printer) {
  std::unique_ptr<QTextDocument> probe(doc.clone());
  probe->documentLayout()->setPaintDevice(&printer);
  probe->setDocumentMargin(0);
  probe->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
  return probe->pageCount();
}

struct PrintRow {
  const char* name;
  int rows;
  QString title;
  friend void PrintTo(const PrintRow& c, std::ostream* os) { *os << c.name; }
};

class PrintPages : public PrintingTest, public testing::WithParamInterface<PrintRow> {};

TEST_P(PrintPages, WholeDocumentUnderItsTitle) {
  const PrintRow& row = GetParam();
  QTextDocument doc;
  fillSheet(doc, row.rows);
  const QSizeF pageSizeBefore = doc.pageSize();
  const qreal marginBefore = doc.documentMargin();
  QPaintDevice* deviceBefore = doc.documentLayout()->paintDevice();

  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, QString(row.name) + ".pdf");
  printDocument(doc, printer, row.title);

  EXPECT_EQ(printer.docName(), row.title);
  EXPECT_EQ(info("Title"), row.title);
  const int expected = row.rows == 0 ? 1 : expectedPages(doc, printer);
  EXPECT_EQ(pages(), expected);

  // Every row is printed once: none lost or doubled at a page break.
  const QString printed = text();
  for (int i = 1; i <= row.rows; ++i) {
    const QString word = QString("row%1c").arg(i, 3, 10, QChar('0'));
    EXPECT_EQ(printed.count(word), 1) << word.toStdString();
  }
  if (row.rows == 0) {
    EXPECT_TRUE(printed.trimmed().isEmpty());
  }

  // The editor's own document keeps its layout.
  EXPECT_EQ(doc.pageSize(), pageSizeBefore);
  EXPECT_EQ(doc.documentMargin(), marginBefore);
  EXPECT_EQ(doc.documentLayout()->paintDevice(), deviceBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PrintPages,
    testing::Values(PrintRow{"Sheet", 100, "/home/learner/gre words.rtf"},
                    PrintRow{"LongSheet", 400, "Untitled"},
                    PrintRow{"OneLine", 1, "Untitled"},
                    PrintRow{"Empty", 0, "Untitled"},
                    PrintRow{"AccentedTitle", 3, QString::fromUtf8("/home/l\xC3\xA9o/W\xC3\xB6rter.rtf")}),
    [](const testing::TestParamInfo<PrintRow>& info) { return std::string(info.param.name); });

TEST_F(PrintingTest, SheetNeedsSeveralPages) {
  QTextDocument doc;
  fillSheet(doc, 100);
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, "probe.pdf");
  EXPECT_GE(expectedPages(doc, printer), 2) << "the page-break rows would test nothing";
}

// A PDF has no unprintable border: the text starts at the sheet's corner,
// not inside margins of the program's own.
TEST_F(PrintingTest, NoMarginsAdded) {
  QTextDocument doc;
  fillSheet(doc, 5);
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, "corner.pdf");
  printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
  printDocument(doc, printer, "corner");

  const QString boxes = run("pdftotext", {"-bbox", path_, "-"});
  const QRegularExpression firstWord(R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)")re");
  const auto match = firstWord.match(boxes);
  ASSERT_TRUE(match.hasMatch()) << boxes.toStdString();
  EXPECT_LT(match.captured(1).toDouble(), 4.0);
  EXPECT_LT(match.captured(2).toDouble(), 4.0);
  EXPECT_EQ(info("Page size").value_or("").left(3), "595");
}

}  // namespace
}  // namespace tavelin
