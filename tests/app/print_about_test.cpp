// Printing and the About box as the main window runs them.
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>

#include "app/output/printing.h"
#include "app/window/reabout.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {
// Gives back what the program wrote to standard output. If it cannot start or runs longer than 60
// seconds the result is an empty string, so the checks on the text fail and the test does not
// hang.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

TEST_F(WindowTest, PrintingASheetToPdfGivesItsPagesAndWords) {
  if (QStandardPaths::findExecutable("pdfinfo").isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  QByteArray list;
  for (int i = 1; i <= 400; ++i) list += "word" + QByteArray::number(i) + "\n";
  openWordList(write("w.txt", list));
  const QString pdf = path("sheet.pdf");
  window->Printer().setOutputFormat(QPrinter::PdfFormat);
  window->Printer().setOutputFileName(pdf);
  DialogAnswers answers;
  // The dialog arrives as a plain QWidget; calling its accept slot by name needs no cast to its
  // class.
  answers.then([](QWidget* w) { QMetaObject::invokeMethod(w, "accept"); });
  window->FilePrintCmd->trigger();
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString info = run("pdfinfo", {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Untitled"))) << info.toStdString();
  // Without a match the captured text is empty and toInt() gives 0, so a missing page count fails
  // the check below.
  const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
  EXPECT_GE(pages, 2);  // 100 rows of 12-point type do not fit one page
  const QString text = run("pdftotext", {"-layout", pdf, "-"});
  // The list writes its numbers without leading zeros, so 001 can come only from the row numbers
  // the sheet adds. word400 is the last line and shows that the print ran to the end.
  for (const char* word : {"word1", "word200", "word399", "word400", "001", "400"})
    EXPECT_TRUE(text.contains(word)) << word;
}

TEST_F(WindowTest, WithoutAnyPrinterPrintSaysSo) {
  if (hasDefaultPrinter()) GTEST_SKIP() << "this machine has a printer";
  for (QAction* command : {window->FilePrintCmd, window->FilePrintSetup}) {
    // Fresh answers for each command, so that seen() counts the boxes of this command alone.
    DialogAnswers answers;
    answers.press("OK");
    command->trigger();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_EQ(answers.seen()[0].text,
              "There is no default printer currently selected.\n\n"
              "Use File > Export as PDF... to print it on another computer.");
  }
}

TEST_F(WindowTest, TheAboutBoxOpensFromF1AndItsHintsReachTheStatusBar) {
  QString shown;
  DialogAnswers answers;
  answers.then([&](QWidget* w) {
    auto* box = qobject_cast<TAboutBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "About Tavelin");
    emit box->hintChanged("Get it now !");
    // Read while the box is still open: once it has closed the status bar is empty again, as the
    // last check expects.
    shown = window->StatusBar->currentMessage();
    box->findChild<QPushButton*>("OKButton")->click();
  });
  // The press opens the box; its release then goes to the box, not the editor.
  QTest::keyPress(window->Editor, Qt::Key_F1);
  EXPECT_TRUE(answers.allAnswered());
  EXPECT_EQ(shown, "Get it now !");
  EXPECT_EQ(window->StatusBar->currentMessage(), "");
}
