// The view modes (F2, F5) on a native Wayland window, which starts maximized:
// a compositor ends a program whose window breaks its rules, and the document
// would go with it. Each command keeps the program, the window and the document,
// and the View menu shows what the window really is.
#include <QGuiApplication>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include <vector>

#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

struct ViewCase {
  const char* name;
  std::vector<const char*> keys;  // "F2" or "F5", in order
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class WaylandViewTest : public WindowTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(QGuiApplication::platformName().startsWith("wayland")) << QGuiApplication::platformName().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); })) << "the window did not start maximized";
  }
  // Lets the compositor answer what the window asked and show the next frame; a
  // window that broke the compositor's rules is ended by then.
  void settle() {
    for (int i = 0; i < 10; ++i) {
      (void)QTest::qWaitForWindowExposed(window.get());
      window->update();
      QTest::qWait(50);
    }
  }
};

}  // namespace

TEST_P(WaylandViewTest, KeepsTheProgramAndTheDocument) {
  openWordList(write("words.txt", "abate\nzeal\ngeese\nlucid\n"));
  colorText(9, 14, Qt::blue);
  const QString document = window->Editor->document()->toHtml();
  const bool modified = window->Editor->document()->isModified();
  settle();
  for (const char* key : GetParam().keys) {
    SCOPED_TRACE(key);
    const bool title = QString(key) == "F2";
    QAction* command = title ? window->ViewTitle : window->ViewStayOnTop;
    command->trigger();
    settle();
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The window was maximized, and a Wayland window without a title bar stays so.
    EXPECT_TRUE(window->isMaximized());
    // Qt draws the title bar on Weston: it is there exactly when the menu says so.
    EXPECT_EQ(window->windowHandle()->frameMargins().top() > 0, window->ViewTitle->isChecked());
    // A Wayland window cannot keep itself on top: the menu does not claim it, the hint line says so.
    EXPECT_FALSE(window->ViewStayOnTop->isChecked());
    if (!title) {
      EXPECT_EQ(window->StatusBar->currentMessage(), "This desktop does not let a window stay on top.");
    }
  }
  EXPECT_EQ(window->Editor->document()->toHtml(), document);
  EXPECT_EQ(window->Editor->document()->isModified(), modified);
}

INSTANTIATE_TEST_SUITE_P(OnWeston, WaylandViewTest,
                         ::testing::Values(ViewCase{"Title", {"F2"}}, ViewCase{"StayOnTop", {"F5"}},
                                           ViewCase{"TitleThenStayOnTop", {"F2", "F5"}},
                                           ViewCase{"TitleOffAndOn", {"F2", "F2"}},
                                           ViewCase{"StayOnTopTwiceThenTitle", {"F5", "F5", "F2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window the learner made smaller: the compositor places it anew, and the hint line says so.
TEST_F(WaylandViewTest, ANormalWindowLosesItsPlaceAndSaysSo) {
  window->showNormal();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }));
  settle();
  for (bool title : {false, true}) {
    SCOPED_TRACE(title);
    window->ViewTitle->trigger();
    settle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->ViewTitle->isChecked(), title);
    EXPECT_EQ(window->windowHandle()->frameMargins().top() > 0, title);
    EXPECT_EQ(window->StatusBar->currentMessage(), "This desktop does not let a window keep its place.");
  }
}
