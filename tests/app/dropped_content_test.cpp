// A document whose file holds what the editor does not keep (pictures, tables ...):
// the first save over that file asks before it removes them; Save As to a new name
// and a sheet Tavelin made never ask.
#include "app/files/dropped_content.h"

#include <QTextDocument>
#include <unistd.h>

#include "marking_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

const QString kFixture = QStringLiteral(TAVELIN_TEST_DATA "/rtf/pass/picture_and_table.rtf");

class DroppedContentTest : public MarkingTest {
 protected:
  // The fixture opened from the test's folder, its first word marked.
  QString openAndMark() {
    const QString file = write("words.rtf", read(kFixture));
    window->OpenDocument(file);
    doubleClickChar(find("Words") + 1);
    EXPECT_EQ(colorAt(find("Words")), clSilver);
    EXPECT_TRUE(editor()->Modified());
    return file;
  }
  void pressSave() {
    window->activateWindow();
    editor()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(editor(), Qt::Key_S, Qt::ControlModifier);
    QApplication::processEvents();
  }
};

const QString kQuestion =
    "words.rtf contains 1 picture and 1 table that Tavelin cannot keep. Saving it will remove them. Save anyway?";

// The box as it asks, then the answer `button`.
DialogAnswers::Answer answerDropQuestion(const QString& button) {
  return [button](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    EXPECT_EQ(sortedButtonTexts(*box), (QStringList{"&Save", "Cancel", "Save &As..."}));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_TRUE(box->defaultButton());
    EXPECT_EQ(box->defaultButton()->text(), "Save &As...");
    ASSERT_TRUE(box->escapeButton());
    EXPECT_EQ(box->escapeButton()->text(), "Cancel");
    for (QAbstractButton* b : box->buttons())
      if (b->text() == button) b->click();
  };
}

TEST_F(DroppedContentTest, CancelLeavesTheFileAsItWas) {
  const QString file = openAndMark();
  const QByteArray before = read(file);
  DialogAnswers answers;
  answers.then(answerDropQuestion("Cancel"));
  pressSave();
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].title, "Confirm");
  EXPECT_EQ(answers.seen()[0].text, kQuestion);
  EXPECT_EQ(read(file), before);
  EXPECT_TRUE(editor()->Modified());
}

TEST_F(DroppedContentTest, SaveAsToANewNameWritesWithoutAsking) {
  const QString file = openAndMark();
  const QByteArray before = read(file);
  const QString other = path("copy.rtf");
  DialogAnswers answers;
  answers.chooseFile(other);
  ASSERT_TRUE(window->FileSaveAs());
  ASSERT_EQ(answers.seen().size(), 1u);  // the file dialog alone
  EXPECT_EQ(read(file), before);
  EXPECT_TRUE(read(other).startsWith("{\\rtf1"));
  EXPECT_FALSE(editor()->Modified());
}

// Save As onto the document's own file is a save over it: the overwrite question, then this one.
TEST_F(DroppedContentTest, SaveAsOntoItsOwnFileAsksToo) {
  const QString file = openAndMark();
  const QByteArray before = read(file);
  DialogAnswers answers;
  answers.chooseFile(file);
  answers.press("&Yes");  // OK to overwrite
  answers.then(answerDropQuestion("Cancel"));
  EXPECT_FALSE(window->FileSaveAs());
  ASSERT_EQ(answers.seen().size(), 3u);
  EXPECT_EQ(answers.seen()[2].text, kQuestion);
  EXPECT_EQ(read(file), before);
  EXPECT_TRUE(editor()->Modified());
}

// The same file under another of its names (a hard link) is its own file too.
TEST_F(DroppedContentTest, SaveAsOntoAnotherNameOfItsFileAsksToo) {
  const QString file = openAndMark();
  const QByteArray before = read(file);
  const QString other = path("other-name.rtf");
  ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
  DialogAnswers answers;
  answers.chooseFile(other);
  answers.press("&Yes");  // OK to overwrite
  answers.then(answerDropQuestion("Cancel"));
  EXPECT_FALSE(window->FileSaveAs());
  ASSERT_EQ(answers.seen().size(), 3u);
  EXPECT_EQ(read(file), before);
}

// Save As... in the question saves elsewhere; Save writes over the file, after which the
// document holds all the file does and the next save asks nothing.
TEST_F(DroppedContentTest, TheAnswersSaveWhereTheySay) {
  const QString file = openAndMark();
  const QByteArray before = read(file);
  const QString other = path("copy.rtf");
  {
    DialogAnswers answers;
    answers.then(answerDropQuestion("Save &As..."));
    answers.chooseFile(other);
    pressSave();
    ASSERT_EQ(answers.seen().size(), 2u);
    EXPECT_EQ(read(file), before);
    EXPECT_TRUE(read(other).startsWith("{\\rtf1"));
  }
  window->OpenDocument(file);
  doubleClickChar(find("Words") + 1);
  {
    DialogAnswers answers;
    answers.then(answerDropQuestion("&Save"));
    pressSave();
    ASSERT_EQ(answers.seen().size(), 1u);
    EXPECT_NE(read(file), before);
    EXPECT_FALSE(editor()->Modified());
  }
  doubleClickChar(find("Words") + 1);
  DialogAnswers none;
  pressSave();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_FALSE(editor()->Modified());
}

TEST_F(DroppedContentTest, ASheetTavelinMadeNeverAsks) {
  const QString sheetFile = path("sheet.rtf");
  {
    DialogAnswers answers;
    answers.press("OK");  // the notice that a word list becomes a sheet
    answers.chooseFile(sheetFile);
    sheet("abate\naberrant\nabscond\n");
    ASSERT_TRUE(window->FileSaveAs());
  }
  window->OpenDocument(sheetFile);
  doubleClickChar(find("abate") + 1);
  DialogAnswers none;
  pressSave();
  EXPECT_TRUE(none.seen().empty());
  EXPECT_FALSE(editor()->Modified());
}

// The sentence names each kind with its count, one or more, the list joined by commas and "and".
TEST(DroppedContentQuestion, NamesEachKindWithItsCount) {
  using K = DroppedKind;
  const struct {
    std::vector<std::pair<K, std::size_t>> counts;
    QString text;
  } cases[] = {
      {{{K::Tables, 1}}, "a.rtf contains 1 table that Tavelin cannot keep. Saving it will remove it. Save anyway?"},
      {{{K::Pictures, 3}, {K::Tables, 1}},
       "a.rtf contains 3 pictures and 1 table that Tavelin cannot keep. Saving it will remove them. Save anyway?"},
      {{{K::Links, 2}, {K::Objects, 1}, {K::HeadersFooters, 1}},
       "a.rtf contains 1 embedded object, 1 header or footer and 2 links that Tavelin cannot keep. Saving it will "
       "remove them. Save anyway?"},
      {{{K::Pictures, 1}, {K::Objects, 2}, {K::Shapes, 3}, {K::Tables, 2}, {K::HeadersFooters, 4}, {K::Links, 1}},
       "a.rtf contains 1 picture, 2 embedded objects, 3 drawing shapes, 2 tables, 4 headers or footers and 1 link "
       "that Tavelin cannot keep. Saving it will remove them. Save anyway?"},
      {{{K::Footnotes, 1}}, "a.rtf contains 1 footnote that Tavelin cannot keep. Saving it will remove it. Save anyway?"},
      {{{K::Links, 1}, {K::Endnotes, 1}, {K::Footnotes, 12}, {K::Tables, 1}},
       "a.rtf contains 1 table, 12 footnotes, 1 endnote and 1 link that Tavelin cannot keep. Saving it will remove "
       "them. Save anyway?"},
      {{{K::Endnotes, 3}}, "a.rtf contains 3 endnotes that Tavelin cannot keep. Saving it will remove them. Save anyway?"},
  };
  for (const auto& c : cases) {
    DroppedContent dropped;
    for (const auto& [kind, n] : c.counts) dropped[kind] = n;
    EXPECT_EQ(droppedContentQuestion("a.rtf", dropped), c.text);
  }
}

}  // namespace
