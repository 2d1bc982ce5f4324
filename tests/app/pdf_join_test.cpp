// Joining PDFs painted apart by QPdfWriter: the pages in order with their
// text, sizes and fonts, the first PDF's information, the streams as they
// were, the same bytes every time, and the ways a write or an input fails.
#include "app/output/pdf_join.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <cerrno>
#include <set>
#include <stdexcept>

#include "pdf_reading.h"

namespace tavelin {
namespace {

using namespace poppler;

// Paints small PDFs with Qt, joins them in memory through PdfJoin and reads the result back in two
// ways: qpdf compares raw streams, and poppler's tools, run on files in a temporary directory,
// report text, page sizes, fonts and information. The fixture paints its Painted records into
// pdfs_ before a test body runs, and inputs_[i] stays the description of pdfs_[i]. Tests that
// expect success hand those bytes to join(); those about repeated writes, failures or refused
// input drive a PdfJoin themselves and compare its output with what join() gives.
struct Painted {
  QString title;
  QPageSize paper;
  QStringList pages;  // each page's text, drawn in `font`
  QFont font;
  // PDF/A-1b for XMP metadata, which Qt writes only there.
  QPagedPaintDevice::PdfVersion version = QPagedPaintDevice::PdfVersion_1_4;
};

// The inner scope matters: the painter is destroyed first, which ends the document, then the
// writer, and the buffer outlives both. Bytes taken before that would lack the end of the PDF.
std::string paint(const Painted& p) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(p.title);
    // Title and creator differ between inputs, so information taken from the wrong PDF shows up in
    // a comparison.
    writer.setCreator(p.title + " maker");
    writer.setPageSize(p.paper);
    writer.setPdfVersion(p.version);
    QPainter painter(&writer);
    QFont font = p.font;
    font.setPointSize(14);
    painter.setFont(font);
    for (int i = 0; i < p.pages.size(); ++i) {
      // The writer already stands on a first page, so a new one is begun just before the second
      // text and those after it.
      if (i > 0) writer.newPage();
      painter.drawText(QRectF(0, 0, writer.width(), writer.height()), Qt::AlignCenter, p.pages[i]);
    }
  }
  return bytes.toStdString();
}

// Checks with EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
// function that returns a string. The sink appends a piece and returns 0 for success through the
// comma operator.
std::string join(const std::vector<std::string>& pdfs, const std::function<void(double)>& progress = {}) {
  PdfJoin joiner;
  for (const std::string& pdf : pdfs) {
    std::string reason;
    EXPECT_TRUE(joiner.add(pdf, &reason)) << reason;
  }
  std::string out;
  EXPECT_EQ(joiner.write([&out](std::string_view piece) { return out.append(piece), 0; }, progress), 0);
  return out;
}

// Every stream a page draws with (its content, its fonts' programs and
// tables), raw: as the file holds them, filters and all.
void rawStreams(QPDFObjectHandle object, std::set<QPDFObjGen>& seen, std::vector<std::string>& out) {
  // An indirect object is visited once, which ends cycles and keeps a stream reached by two routes
  // from being listed twice.
  if (object.isIndirect() && !seen.insert(object.getObjGen()).second) return;
  if (object.isStream()) {
    const auto raw = object.getRawStreamData();
    // The filter is kept beside the bytes, so data that stayed the same under a changed /Filter
    // still counts as different. A stream without one gets "null".
    out.push_back(std::string(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()) + "|" +
                  object.getDict().getKey("/Filter").unparse());
    // A stream's dictionary can lead to further streams, so it is walked as well.
    rawStreams(object.getDict(), seen, out);
  } else if (object.isArray()) {
    for (auto& item : object.aitems()) rawStreams(item, seen, out);
  } else if (object.isDictionary()) {
    // The walk follows keys and array positions, not object numbers, so renumbering in a joined
    // file does not change the order of the list. /Parent is skipped because it leads up to the
    // page tree and from there into the other pages.
    for (auto& [key, value] : object.ditems())
      if (key != "/Parent") rawStreams(value, seen, out);
  }
}

std::vector<std::vector<std::string>> pageStreams(const std::string& pdf) {
  QPDF doc;
  // qpdf reads from this memory without copying it, so `pdf` has to outlive `doc`.
  doc.processMemoryFile("read back", pdf.data(), pdf.size());
  std::vector<std::vector<std::string>> pages;
  for (auto& page : QPDFPageDocumentHelper(doc).getAllPages()) {
    // A fresh set for each page: a stream shared by two pages is listed under both.
    std::set<QPDFObjGen> seen;
    pages.emplace_back();
    rawStreams(page.getObjectHandle(), seen, pages.back());
  }
  return pages;
}

// A face beside the usual one with a text of a script other than Latin, when
// this machine has one.
std::pair<QFont, QString> otherScript() {
  const QString usual = QFontInfo(QGuiApplication::font()).family();
  const std::pair<QFontDatabase::WritingSystem, QString> scripts[] = {
      {QFontDatabase::SimplifiedChinese, QString::fromUtf8("词汇表")},
      {QFontDatabase::Cyrillic, QString::fromUtf8("словарь")},
      {QFontDatabase::Greek, QString::fromUtf8("λεξιλόγιο")},
  };
  for (const auto& [system, text] : scripts)
    for (const QString& family : QFontDatabase::families(system)) {
      const QFont font(family);
      // Asking for a family may resolve to another one, so the resolved name is compared. A face
      // that falls back to the usual one would add no second font.
      if (QFontInfo(font).family() == usual) continue;
      const QFontMetricsF metrics(font);
      // Testing one QChar at a time is enough because the texts above have no characters that need
      // surrogate pairs.
      if (std::all_of(text.begin(), text.end(), [&](QChar c) { return metrics.inFont(c); })) return {font, text};
    }
  // An empty text tells the caller that no such face was found; the tests then run with the usual
  // font.
  return {QGuiApplication::font(), QString()};
}

// How a text extractor spaces out a line depends on the face's metrics.
QString withoutSpaces(QString text) { return text.remove(QRegularExpression("\\s")); }

class PdfJoinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // pdffonts is looked up separately since havePoppler() does not check for it, and fontRows()
    // needs it. A skip here also keeps the test body from running.
    if (!havePoppler() || QStandardPaths::findExecutable("pdffonts").isEmpty())
      GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
    ASSERT_TRUE(dir_.isValid());
    std::tie(otherFont_, otherText_) = otherScript();
    // One, three and two pages make six in all, on three paper sizes, so a page out of place shows
    // by text and often by size. The third keeps the default PDF version, unlike the first two.
    inputs_ = {
        {"First", QPageSize(QPageSize::A4), {"alpha one"}, QGuiApplication::font(), QPagedPaintDevice::PdfVersion_A1b},
        {"Second", QPageSize(QPageSize::A5), {"beta one", "beta two", "beta three " + otherText_}, otherFont_,
         QPagedPaintDevice::PdfVersion_A1b},
        {"Third", QPageSize(QPageSize::Letter), {"gamma one", "gamma two"}, QGuiApplication::font()},
    };
    // Painted once per test and then reused: the file carries its creation date, so painting the
    // same record again need not give the same bytes.
    for (const Painted& p : inputs_) pdfs_.push_back(paint(p));
  }

  // Writes the bytes into the test's temporary directory and returns the path. The file is closed
  // on return, so a tool started afterwards finds all of it. A name used twice overwrites the
  // earlier file.
  QString file(const std::string& bytes, const QString& name) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
    return path;
  }

  // pdffonts' rows: one per font a page uses, with whether it is embedded.
  static QStringList fontRows(const QString& path) {
    QStringList rows = QString::fromUtf8(runTool("pdffonts", {path})).split('\n', Qt::SkipEmptyParts);
    // Drops the heading and the line of dashes under it. Empty output, as from a tool that failed,
    // gives an empty list.
    return rows.mid(2);
  }

  // Asks pdfinfo about a single page, counted from 1, and keeps the rest of its size line: "Page
  // 2 size: 420 x 595 pts (A5)" gives "420 x 595 pts (A5)".
  static QString pageSize(const QString& path, int page) {
    const QString n = QString::number(page);
    const QString info = QString::fromUtf8(runTool("pdfinfo", {"-f", n, "-l", n, path}));
    return info.section(QRegularExpression("Page +" + n + " size:"), 1).section('\n', 0, 0).trimmed();
  }

  QTemporaryDir dir_;
  QFont otherFont_;
  QString otherText_;
  std::vector<Painted> inputs_;
  std::vector<std::string> pdfs_;
};

TEST_F(PdfJoinTest, PagesInOrderWithTheirTextSizesAndFonts) {
  const QString joined = file(join(pdfs_), "joined.pdf");
  std::vector<QString> parts;
  for (std::size_t i = 0; i < pdfs_.size(); ++i) parts.push_back(file(pdfs_[i], QString("part%1.pdf").arg(i)));

  ASSERT_EQ(pdfPages(joined), 6);
  // `page` runs on through the joined file while j starts again in each part: joined page 5 is i =
  // 2, j = 0, the first page of the third PDF.
  int page = 1;
  for (std::size_t i = 0; i < inputs_.size(); ++i)
    for (int j = 0; j < inputs_[i].pages.size(); ++j, ++page) {
      EXPECT_EQ(withoutSpaces(pdfText(joined, page)), withoutSpaces(inputs_[i].pages[j])) << "page " << page;
      EXPECT_EQ(pageSize(joined, page), pageSize(parts[i], j + 1)) << "page " << page;
    }
  if (otherText_.isEmpty()) std::printf("[ NOTE     ] no face here draws a script other than Latin\n");

  // Each part's fonts come along, embedded, none lost or shared between parts.
  const QStringList fonts = fontRows(joined);
  qsizetype partsFonts = 0;
  for (const QString& part : parts) partsFonts += fontRows(part).size();
  // Fonts lost or merged in joining would make this count smaller than the sum over the parts.
  EXPECT_EQ(fonts.size(), partsFonts) << fonts.join('\n').toStdString();
  // Guards the comparison above, which would also hold if pdffonts had printed nothing for any
  // file.
  EXPECT_GE(fonts.size(), 2);
  for (const QString& row : fonts) {
    // Matched from the end of the row, because font names and types may contain spaces. The fixed
    // "yes" is the embedded column; the two after it, subset and Unicode map, may be either, and
    // the last two numbers are the object ID.
    EXPECT_TRUE(row.contains(QRegularExpression(R"(\s+yes\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)")))
        << "not embedded: " << row.toStdString();
  }
}

TEST_F(PdfJoinTest, TheFirstPdfGivesEverythingButPages) {
  const QString joined = file(join(pdfs_), "joined.pdf");
  const QString first = file(pdfs_[0], "first.pdf");
  for (const char* field : {"Title", "Creator", "Producer", "CreationDate", "PDF version"})
    EXPECT_EQ(pdfInfo(joined, field), pdfInfo(first, field)) << field;
  // Pins a real value, since a field missing from both files would compare equal in the loop
  // above.
  EXPECT_EQ(pdfInfo(joined, "Title"), "First");
  const QString metadata = QString::fromUtf8(runTool("pdfinfo", {"-meta", joined}));
  ASSERT_EQ(metadata, QString::fromUtf8(runTool("pdfinfo", {"-meta", first})));
  EXPECT_TRUE(metadata.contains("First")) << metadata.toStdString();
  EXPECT_FALSE(metadata.contains("Second") || metadata.contains("Third")) << metadata.toStdString();
}

TEST_F(PdfJoinTest, StreamsAsTheyWereWithoutObjectStreams) {
  const std::string joined = join(pdfs_);
  std::vector<std::vector<std::string>> expected;
  for (const std::string& pdf : pdfs_)
    for (auto& page : pageStreams(pdf)) expected.push_back(page);
  const auto pages = pageStreams(joined);
  ASSERT_EQ(pages.size(), expected.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // Two empty lists would compare equal, so the walk must have found something.
    EXPECT_FALSE(pages[i].empty());
    EXPECT_EQ(pages[i], expected[i]) << "page " << i + 1;
  }
  // The file has to use a plain cross-reference table: no object streams, no cross-reference
  // stream and no linearization, but an "xref" keyword on its own line.
  EXPECT_EQ(joined.find("/ObjStm"), std::string::npos);
  EXPECT_EQ(joined.find("/XRef"), std::string::npos);
  EXPECT_EQ(joined.find("/Linearized"), std::string::npos);
  EXPECT_NE(joined.find("\nxref\n"), std::string::npos);
}

TEST_F(PdfJoinTest, OnePdfAloneGivesItsPages) {
  // The second input is used alone, so the title expected below follows the order of adding and is
  // not tied to the fixture's first PDF.
  const QString joined = file(join({pdfs_[1]}), "alone.pdf");
  ASSERT_EQ(pdfPages(joined), 3);
  for (int page = 1; page <= 3; ++page)
    EXPECT_EQ(withoutSpaces(pdfText(joined, page)), withoutSpaces(inputs_[1].pages[page - 1]));
  EXPECT_EQ(pdfInfo(joined, "Title"), "Second");
}

TEST_F(PdfJoinTest, TheSameBytesEachWriteAndFromAnotherJoiner) {
  PdfJoin joiner;
  for (const std::string& pdf : pdfs_) ASSERT_TRUE(joiner.add(pdf, nullptr));
  EXPECT_EQ(joiner.pageCount(), 6);
  std::string first, second;
  ASSERT_EQ(joiner.write([&](std::string_view piece) { return first.append(piece), 0; }), 0);
  ASSERT_EQ(joiner.write([&](std::string_view piece) { return second.append(piece), 0; }), 0);
  // Compared inside EXPECT_TRUE so that a failure does not print two whole binary PDFs.
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == join(pdfs_));
  EXPECT_TRUE(first.starts_with("%PDF-"));
  // The /ID is made of the content, not of the time and the information.
  const auto id = [](const std::string& pdf) {
    // Searches from the end, where the trailer is, and takes the text up to the closing bracket.
    const std::size_t at = pdf.rfind("/ID");
    return at == std::string::npos ? std::string() : pdf.substr(at, pdf.find(']', at) - at);
  };
  EXPECT_FALSE(id(first).empty());
  // Both joins begin with the same PDF and so share its information; just the added pages can make
  // the IDs differ.
  EXPECT_NE(id(join({pdfs_[0], pdfs_[1]})), id(join({pdfs_[0], pdfs_[2]})));
}

TEST_F(PdfJoinTest, ProgressGoesFromZeroToOne) {
  std::vector<double> heard;
  join(pdfs_, [&heard](double part) { heard.push_back(part); });
  // Three values or more mean that something was reported between the start and the end.
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), 0);
  EXPECT_EQ(heard.back(), 1);
  EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
}

// A sink that fails stops the write with its error and hears nothing after;
// so does a progress that throws; the next write gives the whole PDF again.
TEST_F(PdfJoinTest, ASinkErrorOrAThrowingProgressEndsTheWrite) {
  PdfJoin joiner;
  for (const std::string& pdf : pdfs_) ASSERT_TRUE(joiner.add(pdf, nullptr));
  const std::string whole = join(pdfs_);
  int pieces = 0;
  // A first full write counts the pieces, so the loop below can fail on the very first and on the
  // very last one.
  ASSERT_EQ(joiner.write([&](std::string_view) { return ++pieces, 0; }), 0);

  for (const int failing : {1, pieces}) {
    int calls = 0;
    EXPECT_EQ(joiner.write([&](std::string_view) { return ++calls == failing ? ENOSPC : 0; }), ENOSPC);
    // The count stops at the failing call, which shows that the sink was not called again after
    // its error.
    EXPECT_EQ(calls, failing);
    std::string again;
    ASSERT_EQ(joiner.write([&](std::string_view piece) { return again.append(piece), 0; }), 0);
    EXPECT_TRUE(again == whole) << "after the sink failed at piece " << failing;
  }

  // The first write of a joiner also copies the later PDFs' pages: a stop
  // there, and one among the bytes.
  for (const double stopAfter : {0.0, 0.5}) {
    PdfJoin fresh;
    for (const std::string& pdf : pdfs_) ASSERT_TRUE(fresh.add(pdf, nullptr));
    int calls = 0;
    // Starts at a value `calls` cannot have, so the later comparison fails if the progress never
    // threw.
    int callsAtThrow = -1;
    EXPECT_THROW(fresh.write([&](std::string_view) { return ++calls, 0; },
                             [&](double part) {
                               if (part > stopAfter) {
                                 callsAtThrow = calls;
                                 throw std::runtime_error("Cancelled");
                               }
                             }),
                 std::runtime_error);
    // No piece reached the sink between the throw and the exception's arrival here.
    EXPECT_EQ(calls, callsAtThrow);
    // Past the halfway mark some bytes must already be out. With 0.0 the stop may come before the
    // first piece, so nothing is asked of that case.
    if (stopAfter > 0) {
      EXPECT_GT(calls, 0);
    }
    std::string again;
    ASSERT_EQ(fresh.write([&](std::string_view piece) { return again.append(piece), 0; }), 0);
    EXPECT_TRUE(again == whole) << "after a stop past " << stopAfter;
  }
}

// A PDF that cannot be read is refused with a reason, and leaves the joiner as
// it was: what is joined after it is what would have been without it.
TEST_F(PdfJoinTest, ABrokenPdfIsRefusedAndChangesNothing) {
  const std::string& good = pdfs_[1];
  std::string badObject = good;
  // The replacement has the same length, so the offsets in the table of objects still hold and the
  // object itself is the sole damage.
  badObject.replace(badObject.find("endobj"), 6, "endjbo");
  // The table of objects said to start where it does not.
  std::string xrefMoved = good;
  // "startxref" is nine characters and the line break one more, so `at` is the first digit of the
  // offset.
  const std::size_t at = xrefMoved.rfind("startxref") + 10;
  // Reads the number up to the line break and writes it back 7 lower: 12345 becomes 12338.
  xrefMoved.replace(at, xrefMoved.find('\n', at) - at, std::to_string(std::stoul(xrefMoved.substr(at)) - 7));
  const std::pair<const char*, std::string> rows[] = {
      {"nothing", ""},
      {"not a PDF", "Hello, this is a word list\n"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"table of objects moved", xrefMoved},
      {"an object damaged", badObject},
  };
  const std::string expected = join({pdfs_[0], pdfs_[2]});
  for (const auto& [what, broken] : rows) {
    // The broken PDF is offered both to an empty joiner and to one that already holds a PDF.
    // Either way the joiner ends up with the first and third inputs, so one expected result serves
    // both.
    for (const bool first : {true, false}) {
      PdfJoin joiner;
      if (!first) {
        ASSERT_TRUE(joiner.add(pdfs_[0], nullptr));
      }
      std::string reason;
      EXPECT_FALSE(joiner.add(broken, &reason)) << what;
      EXPECT_FALSE(reason.empty()) << what;
      // The first input has a single page, hence 1 when it was added before the refusal.
      EXPECT_EQ(joiner.pageCount(), first ? 0 : 1) << what;
      if (first) {
        // With no PDF accepted there is nothing to write, and the write reports EINVAL. The joiner
        // must still accept PDFs after that.
        EXPECT_EQ(joiner.write([](std::string_view) { return 0; }), EINVAL) << what;
        ASSERT_TRUE(joiner.add(pdfs_[0], nullptr));
      }
      ASSERT_TRUE(joiner.add(pdfs_[2], nullptr)) << what;
      std::string out;
      ASSERT_EQ(joiner.write([&](std::string_view piece) { return out.append(piece), 0; }), 0);
      EXPECT_TRUE(out == expected) << what << (first ? ", refused first" : ", refused second");
    }
  }
}

}  // namespace
}  // namespace tavelin
