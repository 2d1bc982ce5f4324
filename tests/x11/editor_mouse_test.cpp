// Real clicks in the editor: every button's release reaches the marking, and no
// button pastes into the document or opens a menu.
#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>

#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

class EditorMouseTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    openWordList(write("words.txt", "abate\naberrant\nabeyance\nabhor\n"));
    QObject::connect(window->Editor, &TRichEdit::mouseReleased, [this] { ++releases; });
    waitForActiveEditor();
  }
  // The middle of `word`'s first appearance, in the editor's viewport.
  QPoint pointOf(const QString& word) {
    QTextCursor c = window->Editor->document()->find(word);
    c.setPosition(c.selectionStart() + int(word.size()) / 2);
    return window->Editor->cursorRect(c).center();
  }
  ColorRef colorOf(const QString& word) {
    QTextCursor c = window->Editor->document()->find(word);
    c.setPosition(c.selectionStart() + 1);
    const QBrush b = c.charFormat().foreground();
    return rgbColor(std::uint8_t(b.color().red()), std::uint8_t(b.color().green()), std::uint8_t(b.color().blue()));
  }
  // Clicks and waits until the editor has reported the release.
  ::testing::AssertionResult clickAndRelease(const QString& word, int button) {
    const int before = releases;
    click(window->Editor->viewport(), pointOf(word), button);
    if (waitUntil([&] { return releases > before; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "button " << button << " released over " << word.toStdString()
                                         << " never reached the marking";
  }
  // Where the caret stands before character `offset` of `word`'s first appearance, on screen.
  QPoint screenPointIn(const QString& word, int offset) {
    QTextCursor c = window->Editor->document()->find(word);
    c.setPosition(c.selectionStart() + offset);
    return window->Editor->viewport()->mapToGlobal(window->Editor->cursorRect(c).center());
  }
  int releases = 0;
};

}  // namespace

TEST_F(EditorMouseTest, AMiddleClickMarksLikeAnyReleaseAndNeverPastes) {
  // A double click marks "abate" and leaves it in the X primary selection.
  const QPoint abate = pointOf("abate");
  runTool("xdotool", {"mousemove", "--sync", QString::number(window->Editor->viewport()->mapToGlobal(abate).x()),
                      QString::number(window->Editor->viewport()->mapToGlobal(abate).y()), "click", "--repeat",
                      "2", "--delay", "60", "1"});
  ASSERT_TRUE(waitUntil([&] { return colorOf("abate") == clSilver; }));
  const QStringList sheet = paragraphs();
  for (const char* word : {"aberrant", "abeyance"}) {
    SCOPED_TRACE(word);
    ASSERT_TRUE(clickAndRelease(word, 2));
    EXPECT_EQ(paragraphs(), sheet);
  }
}

// Two clicks 440 ms apart are within the marking's 500 ms: a double click that
// marks, whatever shorter interval the desktop gives Qt.
TEST_F(EditorMouseTest, TwoClicksWithinTheMarkingIntervalMark) {
  const QPoint at = window->Editor->viewport()->mapToGlobal(pointOf("abeyance"));
  runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                      "2", "--delay", "440", "1"});
  EXPECT_TRUE(waitUntil([&] { return colorOf("abeyance") == clSilver; }));
}

TEST_F(EditorMouseTest, ARightClickOpensNoMenuAndItsReleaseReachesTheMarking) {
  for (const char* word : {"aberrant", "abhor"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(clickAndRelease(word, 3));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
}

TEST_F(EditorMouseTest, ADragSelectsAndMakesThePrimarySelection) {
  const QPoint from = screenPointIn("aberrant", 1), to = screenPointIn("aberrant", 6);
  const int before = releases;
  runTool("xdotool", {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1",
                      "mousemove", "--sync", QString::number(from.x() + 3), QString::number(from.y()), "mousemove",
                      "--sync", QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
  ASSERT_TRUE(waitUntil([&] { return releases > before; }));
  EXPECT_EQ(window->Editor->SelectedText(), "berra");
  EXPECT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == "berra"; }))
      << QGuiApplication::clipboard()->text(QClipboard::Selection).toStdString();
}
