#include "app/window/startup.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/common/translation.h"

#ifdef TAVELIN_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tavelin {

namespace {

constexpr const char* kProgram = "tavelin";

constexpr const char* kUsage = QT_TRANSLATE_NOOP("Tavelin",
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
    "tavelin-sheet makes study sheets without a display.\n");
constexpr const char* kNoDisplaySet =
    QT_TRANSLATE_NOOP("Tavelin", "no display to show the window on (DISPLAY is not set)");
constexpr const char* kCannotConnectX = QT_TRANSLATE_NOOP("Tavelin", "cannot connect to the display \"%1\"");
constexpr const char* kCannotConnectWayland =
    QT_TRANSLATE_NOOP("Tavelin", "cannot connect to the Wayland display \"%1\"");
constexpr const char* kNoRuntimeFolder = QT_TRANSLATE_NOOP("Tavelin", "%1 (XDG_RUNTIME_DIR is not set)");

// The texts in the learner's language before Qt's application exists, which
// would install the translation itself.
std::string tr(const char* text, const std::string& argument = {}) {
  // Made once, and on purpose never destroyed: Qt may be gone by the program's end.
  static const QTranslator* const translator = [] {
    auto* result = new QTranslator;
    if (isChineseAsUsedInChina(QLocale::system()) && result->load(QStringLiteral(":/i18n/tavelin_zh_CN.qm")))
      return result;
    delete result;
    return static_cast<QTranslator*>(nullptr);
  }();
  QString translated = translator ? translator->translate("Tavelin", text) : QString();
  if (translated.isEmpty()) translated = QString::fromUtf8(text);
  if (!argument.empty()) translated = translated.arg(QString::fromStdString(argument));
  return translated.toStdString();
}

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

// Empty when the X display answers; else the line that says why there is no window.
std::string unreachableXDisplay(const std::string& display) {
  if (display.empty()) return tr(kNoDisplaySet);
#ifdef TAVELIN_HAVE_XCB
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool failed = xcb_connection_has_error(connection) != 0;
  xcb_disconnect(connection);
  if (failed) return tr(kCannotConnectX, display);
#endif
  return {};
}

// The same for a Wayland display: its socket, by name in the session's runtime
// folder or by a path of its own, takes a connection.
std::string unreachableWaylandDisplay(const std::string& name) {
  if (!environment("WAYLAND_SOCKET").empty()) return {};  // a connection handed over, not a name
  const std::string problem = tr(kCannotConnectWayland, name);
  std::string path = name;
  if (path.empty() || path[0] != '/') {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return tr(kNoRuntimeFolder, problem);
    path = runtime + "/" + (name.empty() ? "wayland-0" : name);
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return problem;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const bool connected = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (fd >= 0) ::close(fd);
  return connected ? std::string() : problem;
}

// Which window system Qt is to use, and why there is none when it cannot.
struct PlatformChoice {
  std::string problem;      // empty when the window can be shown
  bool preferX = false;     // Qt is to take X though it would take Wayland
};

PlatformChoice choosePlatform(const Arguments& args) {
  const std::string platform = args.platform ? *args.platform : environment("QT_QPA_PLATFORM");
  const std::string xDisplay = args.display ? *args.display : environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (platform == "xcb") return {unreachableXDisplay(xDisplay)};
  if (platform.rfind("wayland", 0) == 0 && platform.find(';') == std::string::npos)
    return {unreachableWaylandDisplay(wayland)};
  if (!platform.empty()) return {};
  if (wayland.empty()) return {unreachableXDisplay(xDisplay)};
  // Both in one session: X (XWayland) keeps a window on top and in its place
  // and lets it change its frame; Wayland gives a client none of these.
  if (!xDisplay.empty() && unreachableXDisplay(xDisplay).empty()) return {{}, true};
  return {unreachableWaylandDisplay(wayland)};
}

bool platformPreferred = false;

}  // namespace

std::optional<int> settleBeforeWindow(int argc, char** argv) {
  const Arguments args = readArguments(argc, argv);
  if (args.help || args.version) {
    if (args.help) std::fputs(tr(kUsage).c_str(), stdout);
    else std::printf("%s %s\n", kProgram, TAVELIN_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const PlatformChoice choice = choosePlatform(args);
  if (!choice.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", kProgram, choice.problem.c_str());
    return 1;
  }
  if (choice.preferX) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    platformPreferred = true;
  }
  return std::nullopt;
}

void forgetPreferredPlatform() {
  if (platformPreferred) ::unsetenv("QT_QPA_PLATFORM");
  platformPreferred = false;
}

}  // namespace tavelin
