// Real clicks in the editor: every button's release reaches the marking, and no
// button pastes into the document or opens a menu.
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

TEST_F(EditorMouseTest, ARightClickOpensNoMenuAndItsReleaseReachesTheMarking) {
  for (const char* word : {"aberrant", "abhor"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(clickAndRelease(word, 3));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
}
