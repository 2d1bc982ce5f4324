// Drives the real main window on an X server with a window manager: what the
// window manager says of the window, its own commands, and real keys and clicks
// that travel through the X server as a learner's would.
#pragma once

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <functional>

#include "window_fixture.h"

namespace tavelin::testing {

// Runs an X tool (xdotool, xprop, xwininfo) to its end and gives its output;
// a tool that fails fails the test.
QString runTool(const QString& program, const QStringList& arguments);

// The window manager's view of a top-level window (not Qt's idea of it).
struct WmState {
  bool viewable = true;    // mapped and on screen
  bool iconic = false;     // minimized
  bool maximized = false;  // both ways
  bool framed = true;      // with a title bar
  bool above = false;      // stays on top
  bool operator==(const WmState&) const = default;
};
WmState wmState(const QWidget& window);
// Where the X server has the window's inside, in screen coordinates.
QRect xGeometry(const QWidget& window);
void PrintTo(const WmState& s, std::ostream* os);

// Waits, handling events, until `done` holds or `ms` have passed; gives `done`'s last answer.
bool waitUntil(const std::function<bool()>& done, int ms = 10000);

class DesktopTest : public WindowTest {
 protected:
  // A fresh window, on screen, placed by the window manager and active.
  void SetUp() override;
  // Waits until the window manager shows the window as `expected`.
  ::testing::AssertionResult waitForWmState(const WmState& expected);
  // Real key presses to the focused window, in xdotool's names ("F2", "ctrl+o").
  void pressKeys(const QString& keys);
  // Presses keys that run `command`, and waits until it has run.
  ::testing::AssertionResult pressKeysFor(const QString& keys, QAction* command);
  // A real click of `button` (1 left, 2 middle, 3 right) at `pos` of `widget`.
  void click(QWidget* widget, QPoint pos, int button);
  // Minimizes or restores the window the way the window manager's own controls do.
  void minimizeFromWm();
  void restoreFromWm();
  // Waits until the window is active again and the editor has the keyboard.
  void waitForActiveEditor();
  // Waits until Qt knows where the window is, so that clicks land where they aim.
  void waitForPlacement();
};

}  // namespace tavelin::testing
