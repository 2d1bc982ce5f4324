// The frame changes of the view modes (F2, F5) keep the window on screen as the
// learner left it, also after the window was minimized and restored; Esc
// minimizes every time.
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

// One frame change and what the window manager shows after it.
struct FrameStep {
  const char* key;
  bool framed, above, maximized;
};

struct FrameCase {
  const char* name;
  bool minimizeWithEsc;  // else with the window manager's own control
  bool maximized;        // the learner's state before minimizing
  std::vector<FrameStep> steps;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FrameChangeTest : public DesktopTest, public ::testing::WithParamInterface<FrameCase> {};

}  // namespace

TEST_P(FrameChangeTest, KeepsTheVisibleStateAfterARestore) {
  const FrameCase& c = GetParam();
  if (!c.maximized) {
    const QSize full = window->size();
    window->showNormal();
    ASSERT_TRUE(waitForWmState({.maximized = false}));
    ASSERT_TRUE(waitUntil([&] { return window->size() != full; }));
    waitForPlacement();
    waitForActiveEditor();
  }
  if (c.minimizeWithEsc) pressKeys("Escape");
  else minimizeFromWm();
  ASSERT_TRUE(waitForWmState({.viewable = false, .iconic = true, .maximized = c.maximized}));
  restoreFromWm();
  ASSERT_TRUE(waitForWmState({.maximized = c.maximized}));
  waitForActiveEditor();
  waitForPlacement();
  const QRect inside = window->geometry();
  for (const FrameStep& step : c.steps) {
    SCOPED_TRACE(step.key);
    ASSERT_TRUE(pressKeysFor(step.key, QString(step.key) == "F2" ? window->ViewTitle : window->ViewStayOnTop));
    EXPECT_TRUE(waitForWmState({.maximized = step.maximized, .framed = step.framed, .above = step.above}));
    EXPECT_FALSE(window->isMinimized());
    // A normal window's inside keeps its place and size on the screen.
    if (!c.maximized) {
      EXPECT_TRUE(waitUntil([&] { return xGeometry(*window) == inside; }));
    }
    waitForActiveEditor();
  }
}

INSTANTIATE_TEST_SUITE_P(
    AfterMinimizing, FrameChangeTest,
    ::testing::Values(
        FrameCase{"EscMaximizedTitle", true, true,
                  {{"F2", false, false, true}, {"F2", true, false, true}, {"F2", false, false, true}}},
        FrameCase{"WmMaximizedTitle", false, true, {{"F2", false, false, true}, {"F2", true, false, true}}},
        FrameCase{"EscNormalTitle", true, false, {{"F2", false, false, false}, {"F2", true, false, false}}},
        FrameCase{"WmNormalTitle", false, false, {{"F2", false, false, false}, {"F2", true, false, false}}},
        // The tool window ends a maximized state, and switching back does not maximize again.
        FrameCase{"EscMaximizedStayOnTop", true, true, {{"F5", true, true, false}, {"F5", true, false, false}}},
        FrameCase{"WmNormalStayOnTop", false, false, {{"F5", true, true, false}, {"F5", true, false, false}}},
        FrameCase{"EscNormalBoth", true, false,
                  {{"F2", false, false, false}, {"F5", true, true, false}, {"F5", true, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, EscMinimizesAgainAfterARestore) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    pressKeys("Escape");
    ASSERT_TRUE(waitForWmState({.viewable = false, .iconic = true, .maximized = true}));
    restoreFromWm();
    ASSERT_TRUE(waitForWmState({.maximized = true}));
    waitForActiveEditor();
  }
}
