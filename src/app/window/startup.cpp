#include "app/window/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#ifdef TAVELIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavelin {

namespace {

constexpr const char* kProgram = "tavelin";

constexpr const char* kUsage =
    "Usage: tavelin [FILE]\n"
    "\n"
    "Tavelin, a study tool for vocabulary learners and a rich-text editor.\n"
    "Opens FILE in its window: an RTF document, a plain-text file, or a word\n"
    "list (one word per line), which becomes a four-column study sheet.\n"
    "Double-click a word to mark it: black, silver, blue, black again.\n"
    "\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n"
    "\n"
    "Qt's own options, such as -platform NAME, are understood too.\n"
    "tavelin-sheet makes study sheets without a display.\n";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Qt takes its options with one dash or two, the value as the next argument.
bool isQtOption(std::string_view arg, std::string_view name) {
  if (arg.substr(0, 2) == "--") arg.remove_prefix(1);
  return arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name;
}

struct Arguments {
  bool help = false;
  bool version = false;
  std::optional<std::string> platform;
  std::optional<std::string> display;
};

Arguments readArguments(int argc, char** argv) {
  Arguments result;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "-h" || arg == "--help") result.help = true;
    else if (arg == "--version") result.version = true;
    else if (isQtOption(arg, "platform") && i + 1 < argc) result.platform = argv[++i];
    else if (isQtOption(arg, "display") && i + 1 < argc) result.display = argv[++i];
  }
  return result;
}

// The X display Qt will connect to, when it will use X at all: Qt picks X
// unless told otherwise, and may pick Wayland when a Wayland session is there.
std::optional<std::string> xDisplayToCheck(const Arguments& args) {
  const std::string platform = args.platform ? *args.platform : environment("QT_QPA_PLATFORM");
  if (!platform.empty() && platform != "xcb") return std::nullopt;
  if (platform.empty() && !environment("WAYLAND_DISPLAY").empty()) return std::nullopt;
  return args.display ? *args.display : environment("DISPLAY");
}

// Empty when the display answers; else the line that says why there is no window.
std::string unreachableDisplay(const std::string& display) {
  if (display.empty()) return "no display to show the window on (DISPLAY is not set)";
#ifdef TAVELIN_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return "cannot connect to the display \"" + display + "\"";
#endif
  return {};
}

}  // namespace

std::optional<int> settleBeforeWindow(int argc, char** argv) {
  const Arguments args = readArguments(argc, argv);
  if (args.help || args.version) {
    if (args.help) std::fputs(kUsage, stdout);
    else std::printf("%s %s\n", kProgram, TAVELIN_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (const std::optional<std::string> display = xDisplayToCheck(args)) {
    const std::string problem = unreachableDisplay(*display);
    if (!problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
      return 1;
    }
  }
  return std::nullopt;
}

}  // namespace tavelin
