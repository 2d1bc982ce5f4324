/*
 * Runs xdotool, xprop and xwininfo as child processes, both to act on the test's window through
 * the X server and to read back what the server and the window manager report. A failing command
 * is recorded as a test failure, while a failing state query gives an empty string, so that a poll
 * can try again. The waiting methods put such queries inside waitUntil, which keeps Qt's events
 * running between tries. SetUp ends once the window is exposed and has been waited for as
 * maximized, active and placed where Qt believes it is.
 */
#include "desktop.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <ostream>

namespace tavelin::testing {

QString runTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  // A tool that cannot start, or still runs after 20 seconds, makes waitForFinished false, so the
  // exit status and code are looked at only once the process has ended.
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    // ADD_FAILURE does not leave the calling test, which goes on with an empty string.
    ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                  << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

namespace {

// Output of a query that may meet a window while the window manager changes it; "" then.
QString query(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

}  // namespace

WmState wmState(const QWidget& window) {
  const QString id = QString::number(window.winId());
  const QString props = query("xprop", {"-id", id, "WM_STATE", "_NET_WM_STATE", "_NET_FRAME_EXTENTS"});
  WmState s;
  s.iconic = props.contains("window state: Iconic");
  // A window stretched in one direction only has one of the two atoms and does not count as
  // maximized.
  s.maximized = props.contains("_NET_WM_STATE_MAXIMIZED_VERT") && props.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
  s.above = props.contains("_NET_WM_STATE_ABOVE");
  // Left, right, top, bottom: a title bar makes the top the widest.
  const QRegularExpressionMatch extents =
      QRegularExpression("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)").match(props);
  // Extents of "0, 0, 24, 0" mean framed; "0, 0, 0, 0" or a missing property mean frameless.
  s.framed = extents.hasMatch() && extents.captured(3).toInt() > 0;
  s.viewable = query("xwininfo", {"-id", id}).contains("Map State: IsViewable");
  return s;
}

QRect xGeometry(const QWidget& window) {
  const QString info = query("xwininfo", {"-id", QString::number(window.winId())});
  // Without output each field is -1, and no real window has a width of -1, so waitForPlacement
  // keeps polling.
  auto field = [&](const char* name) {
    const QRegularExpressionMatch m = QRegularExpression(QString(name) + ":\\s+(-?\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  };
  return {field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height")};
}

void PrintTo(const WmState& s, std::ostream* os) {
  *os << (s.viewable ? "viewable" : "not viewable") << (s.iconic ? ", iconic" : "")
      << (s.maximized ? ", maximized" : "") << (s.framed ? ", framed" : ", frameless")
      << (s.above ? ", on top" : "");
}

bool waitUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

void DesktopTest::SetUp() {
  WindowTest::SetUp();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The fields not named keep their defaults: the window must also be viewable and framed, neither
  // iconic nor on top.
  ASSERT_TRUE(waitForWmState({.maximized = true}));
  waitForActiveEditor();
  waitForPlacement();
}

void DesktopTest::waitForPlacement() {
  EXPECT_TRUE(waitUntil([&] { return window->geometry() == xGeometry(*window); }))
      << "Qt does not know where the window manager put the window";
}

::testing::AssertionResult DesktopTest::waitForWmState(const WmState& expected) {
  WmState seen;
  if (waitUntil([&] { return (seen = wmState(*window)) == expected; })) return ::testing::AssertionSuccess();
  std::ostringstream os;
  os << "the window manager shows the window ";
  PrintTo(seen, &os);
  os << "; expected ";
  PrintTo(expected, &os);
  return ::testing::AssertionFailure() << os.str();
}

void DesktopTest::pressKeys(const QString& keys) {
  runTool("xdotool", {"key", "--clearmodifiers", keys});
}

::testing::AssertionResult DesktopTest::pressKeysFor(const QString& keys, QAction* command) {
  int runs = 0;
  const QMetaObject::Connection counting = QObject::connect(command, &QAction::triggered, [&] { ++runs; });
  pressKeys(keys);
  const bool ran = waitUntil([&] { return runs > 0; });
  // The lambda refers to the local `runs`, so the connection must end before this method returns.
  QObject::disconnect(counting);
  if (ran) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << keys.toStdString() << " did not run "
                                       << command->objectName().toStdString();
}

void DesktopTest::click(QWidget* widget, QPoint pos, int button) {
  // mapToGlobal goes by Qt's idea of the window's position, so the click is right only after
  // waitForPlacement.
  const QPoint at = widget->mapToGlobal(pos);
  runTool("xdotool", {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                      QString::number(button)});
}

void DesktopTest::minimizeFromWm() {
  runTool("xdotool", {"windowminimize", "--sync", QString::number(window->winId())});
}

void DesktopTest::restoreFromWm() {
  runTool("xdotool", {"windowactivate", "--sync", QString::number(window->winId())});
}

void DesktopTest::waitForActiveEditor() {
  EXPECT_TRUE(waitUntil([&] { return window->isActiveWindow() && window->Editor->hasFocus(); }))
      << "the window did not become active with the editor focused: active " << window->isActiveWindow()
      << ", focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
}

}  // namespace tavelin::testing
