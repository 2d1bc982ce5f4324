// Export as PDF: the document on A4 or Letter pages with 15 mm margins and a
// footer, read back with poppler's tools; the command in the window.
#include "app/output/pdf_export.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <map>

#include "app/document/cbt_face.h"
#include "app/document/document_bridge.h"
#include "app/files/load_progress.h"
#include "core/sheets/study_sheet.h"
#include "pdf_reading.h"
#include "window_fixture.h"

namespace tavelin {
namespace {

using namespace poppler;

constexpr qreal kMillimetre = 72 / 25.4;

TEST(PdfPaper, LetterWhereItIsThePaperElseA4) {
  const std::pair<QLocale::Territory, QPageSize::PageSizeId> rows[] = {
      {QLocale::UnitedStates, QPageSize::Letter}, {QLocale::Canada, QPageSize::Letter},
      {QLocale::Mexico, QPageSize::Letter},       {QLocale::Chile, QPageSize::Letter},
      {QLocale::Philippines, QPageSize::Letter},  {QLocale::China, QPageSize::A4},
      {QLocale::Germany, QPageSize::A4},          {QLocale::UnitedKingdom, QPageSize::A4},
      {QLocale::Brazil, QPageSize::A4},           {QLocale::AnyTerritory, QPageSize::A4},
  };
  for (auto [territory, paper] : rows) EXPECT_EQ(paperOf(territory), paper) << QLocale::territoryToString(territory).toStdString();
  EXPECT_EQ(paperOf(QLocale("en_US").territory()), QPageSize::Letter);
  EXPECT_EQ(paperOf(QLocale("zh_CN").territory()), QPageSize::A4);
}

// A word list of `words` words whose lengths vary from 1 to 12 letters, narrow and wide.
QByteArray wordList(int words) {
  QByteArray list;
  for (int i = 0; i < words; ++i) {
    list += QByteArray(1 + i % 12, "iMlW"[i % 4]);
    list += QByteArray::number(i) + '\n';
  }
  return list;
}

QTextCharFormat sheetFormat(const QString& face) {
  QTextCharFormat f;
  f.setFontFamilies({face});
  f.setFontPointSize(12);
  f.setFontWeight(QFont::Bold);
  f.setForeground(QColor(0, 0, 0));
  return f;
}

class PdfExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
    ASSERT_TRUE(dir_.isValid());
    showCbtInFixedPitch();
  }

 public:
  QString write(const QTextDocument& doc, const QString& name, const QString& documentName,
                QPageSize::PageSizeId paper = QPageSize::A4) {
    const QString file = dir_.filePath(name);
    QString reason;
    EXPECT_TRUE(writePdf(doc, file, documentName, QPageSize(paper), &reason)) << reason.toStdString();
    return file;
  }

 protected:
  QTemporaryDir dir_;
};

struct PageCase {
  const char* name;
  int words;
  bool prose;
  QPageSize::PageSizeId paper;
  QString documentName;
  const char* pageSize;
};

TEST_F(PdfExportTest, EveryPageHasItsTextInsideTheMarginsAndAFooter) {
  const PageCase cases[] = {
      {"long_sheet_on_a4", 1200, false, QPageSize::A4, "gre words.rtf", "595 x 842 pts (A4)"},
      // Laid out a part at a time: no row lost or doubled where one part gives way to the next.
      {"sheet_of_many_pages", 12000, false, QPageSize::A4, "Untitled", "595 x 842 pts (A4)"},
      {"letter", 400, false, QPageSize::Letter, "Untitled", "612 x 792 pts (letter)"},
      {"one_row", 3, false, QPageSize::A4, QString::fromUtf8("W\xC3\xB6rter.rtf"), "595 x 842 pts (A4)"},
      {"empty", 0, false, QPageSize::A4, "Untitled", "595 x 842 pts (A4)"},
      // Paragraphs of several lines each, so that page breaks fall inside them.
      {"prose", 3000, true, QPageSize::A4, "notes.rtf", "595 x 842 pts (A4)"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument doc;
    if (c.prose) {
      std::vector<std::string> paragraphs(1);
      for (const QByteArray& word : wordList(c.words).split('\n')) {
        if (paragraphs.back().size() > 700) paragraphs.emplace_back();
        paragraphs.back() += word.toStdString() + ' ';
      }
      fillWithLines(doc, paragraphs, sheetFormat("DejaVu Sans"), false);
    } else if (c.words > 0) {
      fillWithLines(doc, studySheetLines(wordList(c.words).toStdString()), sheetFormat(kCbtFace), true);
    }
    const QString file = write(doc, QString(c.name) + ".pdf", c.documentName, c.paper);
    const int pages = pdfPages(file);
    ASSERT_GE(pages, 1);
    if (c.words >= 1200) {  // several pages
      EXPECT_GE(pages, 3);
    }
    EXPECT_EQ(pdfInfo(file, "Title"), c.documentName);
    EXPECT_EQ(pdfInfo(file, "Page size"), c.pageSize);

    const QSizeF paper = QPageSize(c.paper).size(QPageSize::Point);
    const qreal margin = 15 * kMillimetre;
    QString allText;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const std::vector<PdfWord> words = pdfWords(file, page);
      ASSERT_GE(words.size(), 2u);
      // The footer is the last line: the name at the left, "n / N" at the right, in the bottom margin.
      const QString number = QString("%1 / %2").arg(page).arg(pages);
      QStringList footer;
      for (const PdfWord& w : words)
        if (w.box.top() > paper.height() - margin) footer << w.text;
      EXPECT_EQ(footer.join(' '), c.documentName + " " + number);
      const PdfWord& last = words.back();
      EXPECT_EQ(last.text, QString::number(pages));
      EXPECT_NEAR(last.box.right(), paper.width() - margin, 1.5);
      EXPECT_GT(last.box.top(), paper.height() - margin);
      EXPECT_LT(last.box.bottom(), paper.height() - 5 * kMillimetre);
      // Nothing outside the body, not even text hidden by the page's clip (a line of a
      // paragraph that continues on the next page).
      for (const PdfWord& w : words) {
        EXPECT_GE(w.box.left(), margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.box.right(), paper.width() - margin + 0.5) << w.text.toStdString();
        EXPECT_GE(w.box.top(), margin - 3) << w.text.toStdString();
        if (w.box.top() < paper.height() - margin) {
          EXPECT_LE(w.box.bottom(), paper.height() - margin + 3) << w.text.toStdString();
        }
      }
      for (const PdfWord& w : words)
        if (w.box.bottom() < paper.height() - margin) allText += w.text + ' ';
    }
    // Every word once: none lost or doubled at a page break, and real text, not pictures.
    for (int i = 0; i < c.words; ++i) {
      const QString word = QString(QByteArray(1 + i % 12, "iMlW"[i % 4])) + QString::number(i);
      EXPECT_EQ(allText.count(' ' + word + ' ') + (allText.startsWith(word + ' ') ? 1 : 0), 1) << word.toStdString();
    }
  }
}

// The k-th word's left edge in each row that has k words, after the row's label.
std::map<int, std::vector<qreal>> columnStarts(const std::vector<PdfWord>& words, qreal bodyBottom) {
  std::map<qreal, std::vector<PdfWord>> rows;
  for (const PdfWord& w : words)
    if (w.box.bottom() < bodyBottom) rows[std::round(w.box.top() * 10) / 10].push_back(w);
  std::map<int, std::vector<qreal>> starts;
  for (auto& [top, row] : rows) {
    std::sort(row.begin(), row.end(), [](const PdfWord& a, const PdfWord& b) { return a.box.left() < b.box.left(); });
    const bool labelled = row.front().text.size() == 3 && row.front().text.toInt() > 0;
    for (std::size_t k = labelled ? 1 : 0; k < row.size(); ++k)
      starts[int(k - (labelled ? 1 : 0))].push_back(row[k].box.left());
  }
  return starts;
}

// The height of the first word of a one-line document in the sheet's format: text at full size.
qreal fullSizeHeight(PdfExportTest& test, const QString& face) {
  QTextDocument line;
  fillWithLines(line, {"iiii"}, sheetFormat(face), false);
  const std::vector<PdfWord> words = pdfWords(test.write(line, "line.pdf", "Untitled"));
  return words.empty() ? 0 : words.front().box.height();
}

// A sheet in the CBT face keeps its four columns on paper: each row whole on
// one line, each column starting at one place. A face too wide for the rows
// between the margins shrinks the pages to fit them; a long paragraph is not
// shrunk for its sake: it wraps.
TEST_F(PdfExportTest, ASheetKeepsItsColumnsAndProseWraps) {
  const std::vector<std::string> rows = studySheetLines(wordList(120).toStdString());
  const qreal bodyBottom = QPageSize(QPageSize::A4).size(QPageSize::Point).height() - 15 * kMillimetre;
  // The row is 79 columns: in DejaVu Sans Mono at 12 points 570 points, 60 more than A4 has.
  for (const QString& face : {QString(kCbtFace), QString("DejaVu Sans Mono")}) {
    SCOPED_TRACE(face.toStdString());
    QTextDocument sheet;
    fillWithLines(sheet, rows, sheetFormat(face), true);
    const QString file = write(sheet, "sheet.pdf", "Untitled");
    const std::vector<PdfWord> words = pdfWords(file);
    const auto starts = columnStarts(words, bodyBottom);
    ASSERT_EQ(starts.size(), 4u) << pdfText(file).toStdString();
    for (const auto& [column, lefts] : starts) {
      EXPECT_GE(lefts.size(), 20u);
      const auto [low, high] = std::minmax_element(lefts.begin(), lefts.end());
      EXPECT_LT(*high - *low, 0.5) << "column " << column;
    }
    if (face != kCbtFace) {
      EXPECT_LT(words.front().box.height(), fullSizeHeight(*this, face) * 0.95) << "shrunk to fit";
    }

    // The same words in one long paragraph.
    QTextDocument prose;
    QString paragraph;
    for (const std::string& row : rows) paragraph += QString::fromStdString(row).simplified() + ' ';
    fillWithLines(prose, {paragraph.toStdString()}, sheetFormat(face), false);
    const std::vector<PdfWord> proseWords = pdfWords(write(prose, "prose.pdf", "Untitled"));
    ASSERT_GE(proseWords.size(), 3u);
    EXPECT_NEAR(proseWords.front().box.height(), fullSizeHeight(*this, face), 0.1) << "not shrunk";
    EXPECT_GT(std::count_if(proseWords.begin(), proseWords.end(),
                            [&](const PdfWord& w) { return w.box.left() < 15 * kMillimetre + 1; }),
              3)
        << "the paragraph wraps onto several lines";
  }
}

// The pixel of the box that is farthest from white.
QColor inkOf(const QImage& page, const QRectF& box, int scale) {
  QColor ink(Qt::white);
  int best = -1;
  const QRect pixels(QPointF(box.topLeft() * scale).toPoint(), QPointF(box.bottomRight() * scale).toPoint());
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      const QColor c = page.pixelColor(x, y);
      const int distance = 3 * 255 - c.red() - c.green() - c.blue();
      if (distance > best) {
        best = distance;
        ink = c;
      }
    }
  return ink;
}

TEST_F(PdfExportTest, MarksKeepTheirColours) {
  QTextDocument doc;
  fillWithLines(doc, {"unmarked known learnt automatic"}, sheetFormat("DejaVu Sans"), false);
  const std::pair<QString, QColor> marks[] = {
      {"unmarked", QColor(0, 0, 0)}, {"known", QColor(192, 192, 192)}, {"learnt", QColor(0, 0, 255)}};
  const QString text = doc.toPlainText();
  for (const auto& [word, color] : marks) {
    QTextCursor c(&doc);
    c.setPosition(int(text.indexOf(word)));
    c.setPosition(int(text.indexOf(word) + word.size()), QTextCursor::KeepAnchor);
    QTextCharFormat f;
    f.setForeground(color);
    c.mergeCharFormat(f);
  }
  QTextCursor automatic(&doc);
  automatic.setPosition(int(text.indexOf("automatic")));
  automatic.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  QTextCharFormat noColor;
  noColor.clearForeground();
  automatic.setCharFormat([&] {
    QTextCharFormat f = automatic.charFormat();
    f.clearForeground();
    return f;
  }());

  const QString file = write(doc, "marks.pdf", "marks");
  constexpr int kScale = 4;
  const QImage page = pdfPicture(file, 1, kScale);
  ASSERT_FALSE(page.isNull());
  std::map<QString, QColor> expected{{"automatic", QColor(0, 0, 0)}};
  for (const auto& [word, color] : marks) expected[word] = color;
  int checked = 0;
  for (const PdfWord& w : pdfWords(file)) {
    const auto it = expected.find(w.text);
    if (it == expected.end()) continue;
    const QColor ink = inkOf(page, w.box, kScale);
    EXPECT_LE(std::abs(ink.red() - it->second.red()) + std::abs(ink.green() - it->second.green()) +
                  std::abs(ink.blue() - it->second.blue()),
              24)
        << w.text.toStdString() << " is " << ink.name().toStdString();
    ++checked;
  }
  EXPECT_EQ(checked, 4);
}

// A sheet long enough to be painted a range of pages at a time on threads and
// joined: every page in order, under its footer, every row once.
TEST_F(PdfExportTest, ALongSheetComesOutWholeFromItsRanges) {
  const std::vector<std::string> rows = studySheetLines(wordList(30000).toStdString());
  QTextDocument doc;
  fillWithLines(doc, rows, sheetFormat(kCbtFace), true);
  const QString file = write(doc, "long.pdf", "long list.txt");
  const int pages = pdfPages(file);
  ASSERT_GE(pages, 100);
  EXPECT_EQ(pdfInfo(file, "Title"), "long list.txt");
  EXPECT_EQ(pdfInfo(file, "Page size"), "595 x 842 pts (A4)");
  const QStringList texts = pdfText(file).split('\f');
  ASSERT_GE(texts.size(), pages);
  QStringList words;
  for (int page = 1; page <= pages; ++page) {
    QStringList lines = texts[page - 1].split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast().simplified(), QStringLiteral("long list.txt %1 / %2").arg(page).arg(pages));
    for (const QString& line : lines) words += line.split(' ', Qt::SkipEmptyParts);
  }
  QStringList expected;
  for (const std::string& row : rows) expected += QString::fromStdString(row).split(' ', Qt::SkipEmptyParts);
  ASSERT_EQ(words.size(), expected.size());
  EXPECT_TRUE(words == expected);
}

// Stopped while the ranges' PDFs are written as one, the file that was there
// stays as it was, and nothing is left beside it; a stop that comes once the
// new file is whole leaves it, and writePdf says it is done.
TEST_F(PdfExportTest, StoppedWhileTheJoinedPdfIsWrittenTheOldFileStays) {
  QTextDocument doc;
  fillWithLines(doc, studySheetLines(wordList(60000).toStdString()), sheetFormat(kCbtFace), true);
  const QString file = dir_.filePath("sheet.pdf");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old sheet");
  }
  struct Stop {};
  bool writing = false;
  const auto progress = [&](double part) {
    if (part > 0.93) {
      writing = true;
      throw Stop{};
    }
  };
  bool stopped = false;
  try {
    EXPECT_TRUE(writePdf(doc, file, "Untitled", QPageSize(QPageSize::A4), nullptr, progress));
  } catch (const Stop&) {
    stopped = true;
  }
  EXPECT_TRUE(writing);
  QFile now(file);
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  if (stopped)
    EXPECT_EQ(now.readAll(), "the old sheet");
  else
    EXPECT_TRUE(now.readAll().startsWith("%PDF-"));
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"sheet.pdf"});
}

TEST_F(PdfExportTest, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  QTextDocument doc;
  doc.setPlainText("text");
  QDir(dir_.path()).mkdir("folder.pdf");
  const QString cases[] = {dir_.filePath("missing/out.pdf"), dir_.filePath("folder.pdf")};
  for (const QString& file : cases) {
    QString reason;
    EXPECT_FALSE(writePdf(doc, file, "x", QPageSize(QPageSize::A4), &reason)) << file.toStdString();
    EXPECT_FALSE(reason.isEmpty());
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{});
}

// ---- the command in the window

using tavelin::testing::DialogAnswers;

class ExportCommandTest : public tavelin::testing::WindowTest {
 protected:
  void SetUp() override {
    if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
    WindowTest::SetUp();
  }
};

// Notes what the export dialog proposes, then chooses `file` in it (or cancels when empty).
void exportAnswer(DialogAnswers& answers, const QString& file, QString* proposedName, QString* proposedFolder) {
  answers.then([=](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(d) << "expected a file dialog, got " << w->metaObject()->className();
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    *proposedName = name->text();
    *proposedFolder = d->directory().absolutePath();
    if (file.isEmpty()) {
      d->reject();
      return;
    }
    // Into a folder that does not exist, the whole path is typed.
    const QFileInfo info(file);
    if (info.absoluteDir().exists()) {
      d->setDirectory(info.absolutePath());
      name->setText(info.fileName());
    } else {
      name->setText(info.absoluteFilePath());
    }
    QMetaObject::invokeMethod(d, "accept");
  });
}

TEST_F(ExportCommandTest, WritesTheSheetAndLeavesTheDocumentAsItWas) {
  openWordList(write("words.txt", wordList(40)));
  window->EditUseCBTFont->trigger();
  const QString pdf = path("sheet.pdf");
  DialogAnswers answers;
  QString name, folder;
  exportAnswer(answers, pdf, &name, &folder);
  withDialogs(answers, [&] { window->FileExportPdfCmd->trigger(); });
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].title, "Export as PDF");
  EXPECT_EQ(name, "Untitled.pdf");
  EXPECT_EQ(folder, QFileInfo(window->SaveDialog->directory().absolutePath()).absoluteFilePath());
  ASSERT_TRUE(QFileInfo::exists(pdf));
  EXPECT_EQ(pdfPages(pdf), 1);
  QStringList words;
  for (const PdfWord& w : pdfWords(pdf)) words << w.text;
  EXPECT_EQ(words.mid(words.size() - 3), (QStringList{"1", "/", "1"}));
  EXPECT_TRUE(words.contains("Untitled"));
  EXPECT_TRUE(words.contains("WWWWWWWWWWWW35")) << words.join(' ').toStdString();
  EXPECT_EQ(window->DocumentName(), "Untitled");
  EXPECT_TRUE(window->Editor->Modified());
  EXPECT_EQ(panel(1), "Modified");
  EXPECT_EQ(window->windowTitle(), "Untitled - Tavelin 2.0");
}

TEST_F(ExportCommandTest, ANamedDocumentOffersItsFolderAndAsksBeforeReplacing) {
  const QString notes = write("notes.rtf", "{\\rtf1 Some notes}");
  window->OpenDocument(notes);
  const QString pdf = write("notes.pdf", "old");
  QString name, folder;
  struct Row {
    const char* what;
    const char* answer;
    QByteArray startsWith;
  };
  const Row rows[] = {{"kept on No", "&No", "old"}, {"replaced on Yes", "&Yes", "%PDF"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    DialogAnswers answers;
    exportAnswer(answers, pdf, &name, &folder);
    answers.press(r.answer);
    withDialogs(answers, [&] { window->FileExportPdfCmd->trigger(); });
    EXPECT_EQ(name, "notes.pdf");
    EXPECT_EQ(folder, QFileInfo(dir.path()).absoluteFilePath());
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(answers.seen()[1].text, "OK to overwrite " + pdf);
    EXPECT_TRUE(read(pdf).startsWith(r.startsWith));
  }
  EXPECT_EQ(window->DocumentName(), notes);
  EXPECT_FALSE(window->Editor->Modified());

  // Cancelled: nothing written, nothing asked.
  QFile::remove(pdf);
  DialogAnswers cancel;
  exportAnswer(cancel, "", &name, &folder);
  withDialogs(cancel, [&] { window->FileExportPdfCmd->trigger(); });
  EXPECT_FALSE(QFileInfo::exists(pdf));
}

// The PDF would take the place of the document being edited: the question says so, and
// the careless answer keeps the document's file.
TEST_F(ExportCommandTest, OntoTheDocumentsOwnFileItAsksWhetherToReplaceIt) {
  const QString notes = write("notes.rtf", "{\\rtf1 Some notes}");
  const QByteArray before = read(notes);
  window->OpenDocument(notes);
  DialogAnswers answers;
  QString name, folder;
  exportAnswer(answers, notes, &name, &folder);
  answers.then([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "&No");
    box->defaultButton()->click();
  });
  withDialogs(answers, [&] { window->FileExportPdfCmd->trigger(); });
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].text, notes + " is the document you are editing. Replace it with a PDF?");
  EXPECT_EQ(read(notes), before);
}

TEST_F(ExportCommandTest, AFileThatCannotBeCreatedIsReported) {
  window->Editor->setPlainText("text");
  const QString pdf = path("missing/out.pdf");
  DialogAnswers answers;
  QString name, folder;
  exportAnswer(answers, pdf, &name, &folder);
  answers.press("OK");
  withDialogs(answers, [&] { window->FileExportPdfCmd->trigger(); });
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].title, "Tavelin 2.0");
  EXPECT_EQ(answers.seen()[1].text, "Cannot create file " + pdf + ".\n\nNo such file or directory");
  EXPECT_FALSE(QFileInfo::exists(path("missing")));
  EXPECT_EQ(window->DocumentName(), "Untitled");
}

// A long export shows its progress; Cancel there leaves no file and the document as it was.
TEST_F(ExportCommandTest, ALongExportShowsProgressAndCancelLeavesNoFile) {
  openWordList(write("words.txt", wordList(40000)));
  const QString html = window->Editor->document()->toHtml();
  const QString pdf = path("sheet.pdf");
  LoadProgress::pace() = {0, 0};
  DialogAnswers answers;
  QString name, folder;
  exportAnswer(answers, pdf, &name, &folder);
  answers.press("Cancel");
  // A long document's export waits for its recovery copy first.
  window->FileExportPdfCmd->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return answers.allAnswered(); }, 60000));
  LoadProgress::pace() = {};
  ASSERT_EQ(answers.seen().size(), 2u);
  EXPECT_EQ(answers.seen()[1].className, "QProgressDialog");
  EXPECT_EQ(answers.seen()[1].title, "Tavelin 2.0");
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf*", "sheet*"}, QDir::Files), QStringList{});
  EXPECT_EQ(window->Editor->document()->toHtml(), html);
  EXPECT_EQ(window->DocumentName(), "Untitled");
}

TEST_F(ExportCommandTest, CtrlShiftERunsIt) {
  DialogAnswers answers;
  QString name, folder;
  exportAnswer(answers, "", &name, &folder);
  withDialogs(answers, [&] { QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier); });
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].title, "Export as PDF");
}

}  // namespace
}  // namespace tavelin
