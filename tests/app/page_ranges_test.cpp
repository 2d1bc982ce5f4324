// A long document's pages painted a range at a time on threads: each range
// holds the very pages the whole document painted at once has, footers and
// all; a document whose pages cannot be foreseen is left to paintPages.
#include "app/output/page_ranges.h"
#include "pdf_reading.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>

#include <stdexcept>

#include "app/output/paged_document.h"

namespace tavelin {
namespace {

// A PDF of its own in memory, as the export makes each range.
class PdfRange final : public PageRange {
 public:
  PdfRange() : buffer_(&bytes_), writer_(open()) { painter_.begin(&writer_); }
  ~PdfRange() override {
    if (painter_.isActive()) painter_.end();
  }
  QPainter& painter() override { return painter_; }
  QPagedPaintDevice& device() override { return writer_; }
  QByteArray finish() override {
    painter_.end();
    return bytes_;
  }
  QRectF body() const { return QRectF(QPointF(0, 0), writer_.pageLayout().paintRectPixels(writer_.resolution()).size()); }

 private:
  QBuffer* open() {
    buffer_.open(QIODevice::WriteOnly);
    return &buffer_;
  }
  QByteArray bytes_;
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
};

const PageDecoration kFooter = [](QPainter& p, int page, int pageCount) {
  p.drawText(QPointF(0, p.device()->height() - 10), QStringLiteral("%1 / %2").arg(page).arg(pageCount));
};

// Rows of a study sheet in bold 12 points, `width` characters wide, the last
// word made as long as that takes, or the row ended with spaces.
void addRows(QTextCursor& cursor, int from, int count, int width, QChar fill = QChar('x')) {
  QTextCharFormat row;
  row.setFontFamilies({"DejaVu Sans Mono"});
  row.setFontPointSize(12);
  row.setFontWeight(QFont::Bold);
  for (int i = from; i < from + count; ++i) {
    if (!cursor.atStart()) cursor.insertBlock();
    QString text = QStringLiteral("%1   word%1a   word%1b   word%1c   word%1d").arg(i, 5, 10, QChar('0'));
    text = text.leftJustified(width, fill).left(width);
    // Every tenth row has a silver word: runs of more than one format.
    if (i % 10 == 0) {
      cursor.insertText(text.left(8), row);
      QTextCharFormat silver = row;
      silver.setForeground(QColor(192, 192, 192));
      cursor.insertText(text.mid(8, 10), silver);
      cursor.insertText(text.mid(18), row);
    } else {
      cursor.insertText(text, row);
    }
  }
}

void addHeading(QTextCursor& cursor, const QString& text) {
  QTextCharFormat big;
  big.setFontPointSize(30);
  if (!cursor.atStart()) cursor.insertBlock();
  cursor.insertText(text, big);
}

class PageRangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!poppler::havePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    ASSERT_TRUE(dir_.isValid());
  }

  QString save(const QByteArray& pdf, const QString& name) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    return path;
  }

  // The document painted whole, as paintPages paints it.
  QString paintedWhole(const QTextDocument& doc, qreal smallestScale) {
    PdfRange whole;
    paintPages(doc, whole.painter(), whole.device(), whole.body(), kFooter, smallestScale);
    return save(whole.finish(), "whole.pdf");
  }

  std::optional<std::vector<QByteArray>> inRanges(const QTextDocument& doc, qreal smallestScale, int threads,
                                                  int pagesPerRange,
                                                  const std::function<void(double)>& progress = {}) {
    const QRectF body = PdfRange().body();
    return paintPageRanges(doc, body, [] { return std::make_unique<PdfRange>(); }, kFooter, smallestScale, progress,
                           threads, pagesPerRange);
  }

  QTemporaryDir dir_;
};

struct RangeCase {
  const char* name;
  bool heading;  // a 30-point heading above the rows
  int width;     // of a row, in characters: wide rows make the pages shrink
  qreal smallestScale;
  int threads;
  QChar fill = QChar('x');  // of the rows' ends
  int wideFrom = 0;         // the rows from here filled with letters to the end
};

TEST_F(PageRangesTest, EachRangeHoldsTheWholeDocumentsPages) {
  const RangeCase cases[] = {
      {"rows", false, 80, 1, 3},
      {"rows_on_one_thread", false, 80, 1, 1},
      {"a_heading_on_the_first_page", true, 80, 1, 3},
      {"rows_that_shrink_the_pages", false, 100, 0.7, 4},
      // Spaces that hang past the page's edge do not make the pages shrink.
      {"rows_ending_in_spaces_past_the_edge", false, 100, 0.7, 4, QChar(' ')},
      // But they count once a row needs the pages to.
      {"rows_in_spaces_then_rows_too_wide", false, 100, 0.7, 4, QChar(' '), 1200},
  };
  constexpr int kPagesPerRange = 3;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    if (c.heading) addHeading(cursor, "Week one");
    if (c.wideFrom > 0) {
      addRows(cursor, 1, c.wideFrom - 1, c.width, c.fill);
      addRows(cursor, c.wideFrom, 1501 - c.wideFrom, c.width - 2);
    } else {
      addRows(cursor, 1, 1500, c.width, c.fill);
    }
    const QString whole = paintedWhole(doc, c.smallestScale);
    const int pages = poppler::pdfPages(whole);
    const auto ranges = inRanges(doc, c.smallestScale, c.threads, kPagesPerRange);
    ASSERT_TRUE(ranges.has_value());
    ASSERT_EQ(int(ranges->size()), (pages + kPagesPerRange - 1) / kPagesPerRange);
    for (int k = 0; k < int(ranges->size()); ++k) {
      SCOPED_TRACE("range " + std::to_string(k));
      const QString range = save((*ranges)[std::size_t(k)], QStringLiteral("range%1.pdf").arg(k));
      const int first = k * kPagesPerRange + 1;
      const int count = std::min(kPagesPerRange, pages - first + 1);
      ASSERT_EQ(poppler::pdfPages(range), count);
      const QString pages = QString::fromUtf8(poppler::runTool(
          "pdftotext", {"-layout", "-f", QString::number(first), "-l", QString::number(first + count - 1), whole, "-"}));
      EXPECT_EQ(poppler::pdfText(range), pages);
    }
  }
}

// Documents left to paintPages, which paints nothing of them here.
TEST_F(PageRangesTest, DocumentsWhosePagesCannotBeForeseenAreLeftWhole) {
  struct Case {
    const char* name;
    std::function<void(QTextCursor&)> fill;
  };
  const Case cases[] = {
      {"fewer_pages_than_two_ranges", [](QTextCursor& c) { addRows(c, 1, 1500, 80); }},
      {"a_heading_among_the_rows",
       [](QTextCursor& c) {
         addRows(c, 1, 900, 80);
         addHeading(c, "Week two");
         addRows(c, 901, 900, 80);
       }},
      {"a_short_document", [](QTextCursor& c) { addRows(c, 1, 200, 80); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    c.fill(cursor);
    const int pagesPerRange = std::string(c.name) == "fewer_pages_than_two_ranges" ? 1000 : 3;
    EXPECT_FALSE(inRanges(doc, 0.7, 3, pagesPerRange).has_value());
  }
}

TEST_F(PageRangesTest, WhatTheProgressThrowsStopsTheThreadsAndComesOut) {
  QTextDocument doc;
  QTextCursor cursor(&doc);
  addRows(cursor, 1, 3000, 80);
  int calls = 0;
  double last = 0;
  bool rising = true;
  const auto progress = [&](double part) {
    rising = rising && part >= last && part <= 1;
    last = part;
    if (++calls == 3) throw std::runtime_error("cancelled");
  };
  EXPECT_THROW(inRanges(doc, 0.8, 4, 2, progress), std::runtime_error);
  EXPECT_TRUE(rising);
  // And heard to the end when nothing stops it.
  calls = -1000000;
  last = 0;
  EXPECT_TRUE(inRanges(doc, 0.8, 4, 2, progress).has_value());
  EXPECT_TRUE(rising);
}

}  // namespace
}  // namespace tavelin
