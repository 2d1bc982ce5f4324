// A long open shows its progress and can be cancelled: Cancel leaves the
// document, its name, its modified state and the caret as they were, and an open
// that goes on ends as it would without progress. A quick open shows nothing.
#include <QProgressDialog>

#include "app/document/document_bridge.h"
#include "app/files/load_progress.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// The progress dialogs that showed.
class ProgressShows : public QObject {
 public:
  ProgressShows() { qApp->installEventFilter(this); }
  ~ProgressShows() override { qApp->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched)) ++count;
    return false;
  }
};

struct LongInput {
  const char* name;
  QByteArray bytes;
  bool wordList;
};

// An RTF document, a plain text and a word list of `count` paragraphs or words.
std::vector<LongInput> longInputs(int count) {
  QByteArray rtf = "{\\rtf1 ";
  QByteArray text;
  QByteArray list;
  for (int i = 0; i < count; ++i) {
    rtf += (i % 2 ? "{\\b bold}\\par " : "plain\\par ");
    text += "two words " + QByteArray::number(i) + "\n";
    list += "word" + QByteArray::number(i) + "\n";
  }
  rtf += "}";
  return {{"rtf.rtf", rtf, false}, {"text.txt", text, false}, {"list.txt", list, true}};
}

class LoadProgressTest : public WindowTest {
 protected:
  void TearDown() override {
    LoadProgress::pace() = {};
    WindowTest::TearDown();
  }
  // The progress shows at once and is looked at all the time.
  static void forceProgress() { LoadProgress::pace() = {0, 0}; }
  void setOldDocument() {
    window->Editor->setPlainText("old text\nsecond line");
    window->Editor->SetSelection(5, 2);
    window->Editor->document()->setModified(true);
    window->SetDocumentName(path("old.rtf"));
  }
  static void answerNoticeIf(DialogAnswers& answers, bool wordList) {
    if (wordList) answers.press("OK");
  }
};

TEST_F(LoadProgressTest, CancelLeavesTheOldDocumentAsItWas) {
  // Long enough that the open is still going when the test presses Cancel.
  for (const LongInput& input : longInputs(200000)) {
    SCOPED_TRACE(input.name);
    const QString file = write(input.name, input.bytes);
    setOldDocument();
    const QString html = window->Editor->document()->toHtml();
    const QString title = window->windowTitle();
    forceProgress();
    ProgressShows shows;
    DialogAnswers answers;
    answerNoticeIf(answers, input.wordList);
    answers.press("Cancel");
    EXPECT_THROW(window->OpenDocument(file), SilentAbort);
    EXPECT_TRUE(answers.allAnswered());
    EXPECT_EQ(shows.count, 1);
    // The notice of a word list comes before the conversion.
    ASSERT_EQ(answers.seen().size(), input.wordList ? 2u : 1u);
    EXPECT_EQ(answers.seen().back().className, "QProgressDialog");
    EXPECT_EQ(answers.seen().back().title, "Tavelin 2.0");
    EXPECT_EQ(window->Editor->document()->toHtml(), html);
    EXPECT_EQ(window->DocumentName(), path("old.rtf"));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_TRUE(window->Editor->Modified());
    EXPECT_EQ(panel(1), "Modified");
    EXPECT_EQ(window->Editor->SelectionStart(), 5);
    EXPECT_EQ(window->Editor->SelectionLength(), 2);
    EXPECT_EQ(window->focusWidget(), window->Editor);
  }
}

TEST_F(LoadProgressTest, AnOpenThatGoesOnGivesTheDocumentItGivesWithoutProgress) {
  for (const LongInput& input : longInputs(20000)) {
    SCOPED_TRACE(input.name);
    const QString file = write(input.name, input.bytes);
    const auto open = [&](bool progress) {
      LoadProgress::pace() = {};
      if (progress) forceProgress();
      ProgressShows shows;
      DialogAnswers answers;
      answerNoticeIf(answers, input.wordList);
      if (progress) answers.then([](QWidget*) {});  // seen, and left to run
      window->OpenDocument(file);
      // A quick load may close its progress before the answers look at it;
      // its showing is counted as it happens.
      const std::size_t notices = input.wordList ? 1 : 0;
      EXPECT_TRUE(answers.allAnswered() || (progress && answers.seen().size() == notices));
      EXPECT_EQ(shows.count, progress ? 1 : 0);
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
      return std::make_tuple(documentFromText(*window->Editor->document()), window->DocumentName(),
                             window->Editor->Modified(), window->Editor->SelectionStart());
    };
    const auto withProgress = open(true);
    window->Editor->SetModified(false);
    EXPECT_TRUE(open(false) == withProgress);
  }
}

TEST_F(LoadProgressTest, AQuickOpenShowsNoProgress) {
  const QString file = write("short.rtf", "{\\rtf1 one\\par two}");
  ProgressShows shows;
  window->OpenDocument(file);
  QApplication::processEvents();
  EXPECT_EQ(shows.count, 0);
  EXPECT_EQ(paragraphs(), QStringList({"one", "two"}));
}

}  // namespace
