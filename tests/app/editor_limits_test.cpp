// A file the editor cannot hold within its limits is refused with a message
// that says why, and the document the editor holds stays as it was; a file at
// the limits opens.
#include "window_fixture.h"

#include <climits>

#include "app/files/load_progress.h"
#include "core/model/editor_limits.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class EditorLimitsTest : public WindowTest {
 protected:
  // The progress of the longer loads is not what is tested here.
  void SetUp() override {
    WindowTest::SetUp();
    LoadProgress::pace().showAfterMs = INT_MAX;
  }
  void TearDown() override {
    LoadProgress::pace() = {};
    WindowTest::TearDown();
  }
  void setOldDocument() {
    window->Editor->setPlainText("old text\nsecond line");
    window->Editor->SetSelection(5, 2);
    window->Editor->document()->setModified(true);
    window->SetDocumentName(path("old.rtf"));
  }
};

QByteArray rtfOf(const QByteArray& body) { return "{\\rtf1 " + body + "}"; }

TEST_F(EditorLimitsTest, AFilePastALimitIsRefusedAndTheEditorKeepsItsDocument) {
  const int longest = int(kMaxEditorParagraphLength);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool wordList;
    const char* why;
  };
  const QByteArray paragraphs = QByteArray("\\par ").repeated(int(kMinEditorParagraphs) + 1);
  const Case cases[] = {
      {"one long word.rtf", rtfOf(QByteArray(longest + 1, 'w')), false,
       "One of its paragraphs has more than 65,536 characters."},
      {"long runs.rtf", rtfOf(QByteArray("a\\b b\\b0 ").repeated(longest / 2 + 1)), false,
       "One of its paragraphs has more than 65,536 characters."},
      {"long line.txt", QByteArray("two words ").repeated(longest / 10 + 1) + "\n", false,
       "One of its paragraphs has more than 65,536 characters."},
      {"long word list.txt", "abate\n" + QByteArray(longest + 1, 'w') + "\n", true,
       "One of its paragraphs has more than 65,536 characters."},
      {"empty paragraphs.rtf", rtfOf(paragraphs), false, "It has more than 1,048,576 paragraphs."},
      {"blank lines.txt", "two words\n" + QByteArray(int(kMinEditorParagraphs), '\n'), false,
       "It has more than 1,048,576 paragraphs."},
      {"blank lines in UTF-16.txt",
       QByteArray("\xFF\xFEt\0w\0o\0 \0w\0o\0r\0d\0s\0", 20) + QByteArray("\n\0", 2).repeated(int(kMinEditorParagraphs)),
       false, "It has more than 1,048,576 paragraphs."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = write(c.name, c.bytes);
    setOldDocument();
    // The focus may be anywhere when the open starts (the word list's notice moves it too).
    window->FontName->setFocus();
    const QString html = window->Editor->document()->toHtml();
    DialogAnswers answers;
    if (c.wordList) answers.press("OK");
    try {
      window->OpenDocument(file);
      ADD_FAILURE() << "opened";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), file + " is too large for the editor");
      EXPECT_EQ(e.reason(), c.why);
    }
    EXPECT_EQ(window->Editor->document()->toHtml(), html);
    EXPECT_EQ(window->DocumentName(), path("old.rtf"));
    EXPECT_TRUE(window->Editor->Modified());
    EXPECT_EQ(window->Editor->SelectionStart(), 5);
    EXPECT_EQ(window->Editor->SelectionLength(), 2);
    // Typing goes on in the editor, not in the font box.
    EXPECT_EQ(window->focusWidget(), window->Editor);
  }
}

TEST_F(EditorLimitsTest, AParagraphAtTheLimitOpens) {
  const int longest = int(kMaxEditorParagraphLength);
  // The last character is two units: the paragraph is exactly at the limit.
  const QString file = write("at the limit.rtf", rtfOf(QByteArray(longest - 2, 'w') + "\\u-10179?\\u-8704?"));
  window->OpenDocument(file);
  EXPECT_EQ(window->Editor->document()->blockCount(), 1);
  EXPECT_EQ(window->Editor->document()->firstBlock().length() - 1, longest);
  EXPECT_EQ(window->DocumentName(), file);
}

}  // namespace
