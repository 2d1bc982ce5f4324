// The window program answers --help and --version without a display, and an
// unreachable display gets one line and status 1 rather than Qt's abort.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

#include "../run_program.h"

namespace tavelin::testing {
namespace {

// Each row of a table is one start of the built program in its own process, judged by its exit
// status, standard output and standard error. The rows take their environment from one base
// without any display, and small helpers return changed copies of it, so a row can combine them,
// as in Chinese with an unreachable X display. The parameterized test hands the row's arguments
// and environment to runProgram along with a temporary directory, then compares what came back.
const std::string kProgram = std::string(TAVELIN_BINARY_DIR) + "/src/app/tavelin";

// No window system at all, as on a server or in a plain terminal session; in English.
const EnvironmentChanges kNoDisplay = {{"DISPLAY", std::nullopt},         {"WAYLAND_DISPLAY", std::nullopt},
                                       {"QT_QPA_PLATFORM", std::nullopt}, {"LANG", "C.UTF-8"},
                                       {"LC_ALL", std::nullopt},          {"LC_MESSAGES", std::nullopt}};

// The same for a learner whose system speaks Chinese as used in China.
EnvironmentChanges inChinese(EnvironmentChanges changes) {
  // LANG decides only while LC_ALL and LC_MESSAGES are unset, since both outrank it; the sets
  // passed in here all come from kNoDisplay, which unsets them.
  changes["LANG"] = "zh_CN.UTF-8";
  return changes;
}

// Works on a copy, so kNoDisplay stays without a display for the other rows.
EnvironmentChanges withDisplay(const std::string& display) {
  EnvironmentChanges changes = kNoDisplay;
  changes["DISPLAY"] = display;
  return changes;
}

// A Wayland session's name left behind after the session ended; X as given.
EnvironmentChanges withStaleWayland(std::optional<std::string> display, std::optional<std::string> platform = {}) {
  EnvironmentChanges changes = kNoDisplay;
  // An absolute path is taken as the socket itself, so the result does not hang on
  // XDG_RUNTIME_DIR.
  changes["WAYLAND_DISPLAY"] = "/nonexistent/wayland-0";
  // An empty optional leaves DISPLAY unset, while a string replaces the entry copied from
  // kNoDisplay.
  changes["DISPLAY"] = std::move(display);
  changes["QT_QPA_PLATFORM"] = std::move(platform);
  return changes;
}

// One row of the table, filled by position, so the order of the fields matters to every row below.
struct StartCase {
  const char* name;
  std::vector<std::string> args;
  EnvironmentChanges environment;
  int exitCode;
  std::string out;  // the whole standard output, or its first line when it ends in "..."
  std::string err;  // the whole standard error
  // GoogleTest finds this by argument lookup and shows the row's name in place of a dump of the
  // object's bytes.
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class ProgramStart : public ::testing::TestWithParam<StartCase> {
 protected:
  // Each row gets a fresh directory, deleted with the fixture. No words.txt is ever written into
  // it.
  QTemporaryDir dir;
};

TEST_P(ProgramStart, ExitsWithItsMessage) {
  const StartCase& c = GetParam();
  ASSERT_TRUE(dir.isValid());
  const ProgramRun r = runProgram(kProgram, c.args, dir.path().toStdString(), c.environment);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  // "Usage: tavelin [FILE]..." has 24 characters, so its first 21 are compared with the first
  // output line. The size test comes first because size() - 3 would wrap around for an empty text.
  // Output without a newline is compared whole, as find then returns npos.
  if (c.out.size() > 3 && c.out.substr(c.out.size() - 3) == "...")
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.out.substr(0, c.out.size() - 3));
  else
    EXPECT_EQ(r.out, c.out);
  // Compared in full for every row, so a stray warning from Qt fails even the help and version
  // rows.
  EXPECT_EQ(r.err, c.err);
}

// The closing lambda turns each row's name into the test's suffix, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramStart,
    ::testing::Values(
        StartCase{"VersionWithoutDisplay", {"--version"}, kNoDisplay, 0, "tavelin " TAVELIN_VERSION "\n", ""},
        StartCase{"HelpWithoutDisplay", {"--help"}, kNoDisplay, 0, "Usage: tavelin [FILE]...", ""},
        StartCase{"ShortHelp", {"-h"}, kNoDisplay, 0, "Usage: tavelin [FILE]...", ""},
        StartCase{"HelpAfterAFile", {"words.txt", "--help"}, kNoDisplay, 0, "Usage: tavelin [FILE]...", ""},
        // Nobody listens on display 65000.
        StartCase{"UnreachableDisplay", {}, withDisplay(":65000"), 1, "",
                  "tavelin: cannot connect to the display \":65000\"\n"},
        StartCase{"UnreachableDisplayWithAFile", {"words.txt"}, withDisplay(":65000.0"), 1, "",
                  "tavelin: cannot connect to the display \":65000.0\"\n"},
        StartCase{"UnreachableDisplayNamedToQt", {"-display", ":65000"}, withDisplay(":0"), 1, "",
                  "tavelin: cannot connect to the display \":65000\"\n"},
        StartCase{"NoDisplaySet", {}, kNoDisplay, 1, "",
                  "tavelin: no display to show the window on (DISPLAY is not set)\n"},
        StartCase{"StaleWaylandWithoutX", {}, withStaleWayland(std::nullopt), 1, "",
                  "tavelin: cannot connect to the Wayland display \"/nonexistent/wayland-0\"\n"},
        StartCase{"StaleWaylandWithUnreachableX", {}, withStaleWayland(":65000"), 1, "",
                  "tavelin: cannot connect to the Wayland display \"/nonexistent/wayland-0\"\n"},
        StartCase{"StaleWaylandChosen", {}, withStaleWayland(std::nullopt, "wayland"), 1, "",
                  "tavelin: cannot connect to the Wayland display \"/nonexistent/wayland-0\"\n"},
        StartCase{"StaleWaylandChosenOnTheCommandLine", {"-platform", "wayland"}, withStaleWayland(":65000", "xcb"), 1,
                  "", "tavelin: cannot connect to the Wayland display \"/nonexistent/wayland-0\"\n"},
        StartCase{"HelpInChinese", {"--help"}, inChinese(kNoDisplay), 0, "用法：tavelin [文件]...", ""},
        StartCase{"VersionInChinese", {"--version"}, inChinese(kNoDisplay), 0, "tavelin " TAVELIN_VERSION "\n", ""},
        StartCase{"NoDisplayInChinese", {}, inChinese(kNoDisplay), 1, "",
                  "tavelin: 没有可显示窗口的显示器（未设置 DISPLAY）\n"},
        StartCase{"UnreachableDisplayInChinese", {}, inChinese(withDisplay(":65000")), 1, "",
                  "tavelin: 无法连接到显示器“:65000”\n"},
        StartCase{"StaleWaylandInChinese", {}, inChinese(withStaleWayland(std::nullopt)), 1, "",
                  "tavelin: 无法连接到 Wayland 显示器“/nonexistent/wayland-0”\n"},
        StartCase{"XChosenBesideWayland", {}, withStaleWayland(":65000", "xcb"), 1, "",
                  "tavelin: cannot connect to the display \":65000\"\n"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavelin::testing
