// Peak memory of every load the program does, against the goal of
// 64 MiB + 16 x the input: each hostile RTF input through the core reader and
// the window, and word lists up to the size limit through the window and the
// command line (with and without -o). Every measurement runs in a child
// process of its own, so each figure is that process's whole peak (ru_maxrss).
// Prints a table; asserts nothing.
//
//   bench_memory_peaks [--keep=DIR] [--timeout=SECONDS] [NAME...]
//                          only the cases whose names contain a NAME; each child
//                          is stopped after SECONDS (120), its peak so far shown
//   bench_memory_peaks --child=core|document|app FILE    one measurement (used by the table)
//
// Columns: the core reader alone; the editor's detached document as the
// window's load fills it; the whole window's open, Qt's layout included; the
// command line without and with -o.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QString>
#include <QTextDocument>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/common/errors.h"
#include "app/common/translation.h"
#include "app/window/remain.h"
#include "bench_support.h"
#include "marked_sheet.h"
#include "core/files/file_read.h"
#include "core/rtf/rtf_reader.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_list.h"
#include "app/document/document_bridge.h"

#ifndef TAVELIN_SHEET_PROGRAM
#define TAVELIN_SHEET_PROGRAM "tavelin-sheet"
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGoalBaseMiB = 64.0;
constexpr double kGoalPerInputByte = 16.0;

std::string rep(const std::string& s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

std::string numbered(const char* pattern, int count) {
  std::string r;
  char buf[64];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, pattern, i);
    r += buf;
  }
  return r;
}

// Short words one to a line, up to `bytes` (whole lines) or `lines` lines.
std::string wordLines(std::size_t bytes, std::size_t lines) {
  static const char* const stems[] = {"abate", "aberrant", "abscond", "acumen", "adamant", "admonish",
                                      "aesthetic", "alacrity", "ambivalent", "anachronism"};
  std::string r;
  r.reserve(bytes ? bytes : lines * 10);
  for (std::size_t i = 0; lines == 0 || i < lines; ++i) {
    const std::string_view w = stems[i % 10];
    if (bytes && r.size() + w.size() + 1 > bytes) break;
    r += w;
    r += '\n';
  }
  return r;
}

enum Kind { Rtf, WordList };

struct Case {
  const char* name;
  Kind kind;
  std::function<std::string()> make;
};

// The hostile inputs, byte for byte as their generator writes them.
std::vector<Case> cases() {
  using S = std::string;
  return {
      {"B01-deep-nesting", Rtf, [] { return "{\\rtf1" + S(100000, '{') + "x" + S(100000, '}') + "}"; }},
      {"B02-unclosed-groups", Rtf, [] { return S("{\\rtf1 Hello {\\b bold {\\i more"); }},
      {"B03-extra-closers", Rtf, [] { return S("{\\rtf1 a}}}}b}"); }},
      {"B04a-empty", Rtf, [] { return S(); }},
      {"B04b-nul-block", Rtf, [] { return S(1024, '\0'); }},
      {"B04c-truncated-header", Rtf, [] { return S("{\\rtf"); }},
      {"B04d-bom", Rtf, [] { return S("\xef\xbb\xbf{\\rtf1 x}"); }},
      {"B05-overlong-word", Rtf, [] { return "{\\rtf1\\" + S(100000, 'A') + "1 x}"; }},
      {"B06-giant-params", Rtf,
       [] { return "{\\rtf1\\fs" + S(1000, '9') + " \\li-99999999999 \\cf4294967296 \\fi2147483648 \\sb-2147483649 x}"; }},
      {"B07a-eof-backslash", Rtf, [] { return S("{\\rtf1 x\\"); }},
      {"B07b-eof-hex1", Rtf, [] { return S("{\\rtf1 x\\'"); }},
      {"B07c-eof-hex2", Rtf, [] { return S("{\\rtf1 x\\'4"); }},
      {"B07d-eof-u", Rtf, [] { return S("{\\rtf1 x\\u-"); }},
      {"B08-bad-hex", Rtf, [] { return S("{\\rtf1 a\\'zzb\\'4\\'G1c\\'3?d}"); }},
      {"B09-ctrl-bytes", Rtf,
       [] {
         static const char bytes[] = "{\\rtf1 a\x00" "b\x01\x1f" "c\xff" "d\r\ne}";
         return S(bytes, sizeof bytes - 1);
       }},
      {"B10-u-extremes", Rtf, [] { return S("{\\rtf1 \\u-1?\\u-32768?\\u65535?\\u99999999?\\u-3913?\\u0?\\u55357?x}"); }},
      {"B11-surrogate-pair", Rtf, [] { return S("{\\rtf1 \\u-10179?\\u-8704?}"); }},
      {"B12-huge-uc", Rtf, [] { return S("{\\rtf1{\\uc2147483647\\u8364 abc\\par def}{\\uc-5\\u8364 g}h}"); }},
      {"B13-uc-scoping", Rtf, [] { return S("{\\rtf1\\uc1{\\uc3\\u8364 xyz}\\u8364 ?ok}"); }},
      {"B14-fonttbl-bloat", Rtf, [] { return "{\\rtf1{\\fonttbl" + numbered("{\\f%dA;}", 40000) + "}\\f39999 x}"; }},
      {"B15-font-ids", Rtf,
       [] { return S("{\\rtf1{\\fonttbl{\\f-1 A;}{\\f2147483647 B;}{\\f65536 C;}{\\f0 D;}{\\f0 E;}}\\f-1 x\\f65536 y\\f7 z}"); }},
      {"B16-long-fontname", Rtf, [] { return "{\\rtf1{\\fonttbl{\\f0\\fnil " + S(1000000, 'A') + ";}}\\f0 x}"; }},
      {"B17-colortbl-abuse", Rtf,
       [] { return "{\\rtf1{\\colortbl;" + rep("\\red999\\green-5\\blue256;", 100000) + "}\\cf99999999 x\\cb-1 y\\highlight70000 z}"; }},
      {"B18-style-cycle", Rtf,
       [] { return S("{\\rtf1{\\stylesheet{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}{\\s3\\sbasedon3\\snext3 C;}}\\s1 x\\s3 y}"); }},
      {"B19-list-override", Rtf,
       [] {
         return "{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel{\\leveltext\\'02\\'09.;}{\\levelnumbers\\'01\\'05;}}}}"
                "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount25" +
                rep("{\\lfolevel\\listoverridestartat\\levelstartat-7}", 30) +
                "\\ls1}}\\pard\\ls1\\ilvl99 a\\par\\pard\\ls999\\ilvl-1 b}";
       }},
      {"B20-table-chaos", Rtf,
       [] {
         return "{\\rtf1\\cell\\row\\trowd" + rep("\\cellx-5\\cellx100", 5000) +
                " a\\cell b\\cell\\cell\\cell\\row\\pard\\intbl\\itap1000000 c\\nestcell{\\*\\nesttableprops\\trowd\\cellx10\\nestrow}\\row}";
       }},
      {"B21a-bin-huge-pict", Rtf, [] { return S("{\\rtf1{\\pict\\pngblip\\bin2147483647 \x89PNG}"); }},
      {"B21b-bin-overflow", Rtf, [] { return S("{\\rtf1\\bin99999999999 x}"); }},
      {"B22-bin-smuggle", Rtf, [] { return S("{\\rtf1 a{\\*\\foo\\bin5 }}}}}}b\\bin2 \xc3\xa9" "c}"); }},
      {"B23-pict-garbage", Rtf,
       [] {
         return "{\\rtf1{\\pict\\pngblip\\picw2147483647\\pich2147483647\\picwgoal-1\\pichgoal99999999 "
                "89504e47z0d0a1a0" +
                S((1 << 20) + 1, 'a') + "}x}";
       }},
      {"B24-pfragments", Rtf,
       [] { return "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn pFragments}{\\sv 8;65535;" + rep("41", 200000) + "}}}}x}"; }},
      {"B25-ole-autolink", Rtf,
       [] {
         return "{\\rtf1{\\object\\objautlink\\objupdate\\rsltpict{\\*\\objclass Equation.3}{\\*\\objdata 01050000020000000b000000" +
                rep("41", 1000) + "}{\\result{\\pict\\pngblip 89504e47}}}x}";
       }},
      {"B26-fields-remote", Rtf,
       [] {
         return "{\\rtf1{\\*\\template http://127.0.0.1:9/t.dotm}"
                "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://127.0.0.1:9/a.png\" \\\\d}{\\fldrslt r1}}"
                "{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt r2}}" +
                rep("{\\field{\\*\\fldinst ", 2000) + "X" + rep("}}", 2000) + "}";
       }},
      {"B27-ignorable-deep", Rtf, [] { return "{\\rtf1" + rep("{\\*\\zz", 50000) + S(50000, '}') + "x}"; }},
      {"B28a-many-runs", Rtf, [] { return "{\\rtf1 " + rep("a\\b b\\b0 ", std::size_t(7) << 20) + "}"; }},
      {"B28b-many-pars", Rtf, [] { return "{\\rtf1 " + rep("\\par ", 10 * 1000 * 1000) + "}"; }},
      {"B28c-one-huge-word", Rtf, [] { return "{\\rtf1 " + S(std::size_t(32) << 20, 'w') + "}"; }},
      {"B29-codepages", Rtf,
       [] {
         return S("{\\rtf1\\ansi\\ansicpg99999{\\fonttbl{\\f0\\fcharset128 MS Mincho;}{\\f1\\fcharset255 X;}{\\f2\\fcharset134\\cpg936 S;}}"
                  "\\f0 \\'82}{\\f1 a\\'82\\'a0\\'e9}{\\f2 \\'b0}\\'e9}");
       }},
      // The idle window: a short document of a few lines, as a learner starts with; its
      // window figure follows the desktop's fonts and language (LANG=zh_CN.UTF-8 for
      // the Chinese texts).
      {"I1-idle-small-document", Rtf,
       [] { return S("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 A few words to read.\\par Second line.\\par}"); }},
      // Study sheets as learners leave them, lightly and heavily marked.
      {"M1-sheet-1M-words-marked", Rtf, [] { return tavelin::bench::markedSheetRtf(1000000); }},
      {"M2-sheet-1M-words-heavily-marked", Rtf, [] { return tavelin::bench::markedSheetRtf(1000000, true); }},
      {"L1-list-100k-lines", WordList, [] { return wordLines(0, 100000); }},
      {"L2-list-1M-lines", WordList, [] { return wordLines(0, 1000000); }},
      {"L3-list-10M-lines", WordList, [] { return wordLines(0, 10000000); }},
      {"L4-list-256MiB", WordList, [] { return wordLines(tavelin::kMaxWordListBytes, 0); }},
  };
}

// ---- the measured children

void loadInWindow(const char* path) {
  int argc = 1;
  char name[] = "bench_memory_peaks";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  tavelin::installTranslations(app, QLocale::system());
  tavelin::TMainForm w;
  w.show();
  QApplication::processEvents();
  QElapsedTimer clock;
  clock.start();
  tavelin::bench::NoticeAnswerer answer(&clock);
  try {
    w.OpenDocument(QString::fromLocal8Bit(path));
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
  }
  QApplication::processEvents();
  w.repaint();
  QApplication::processEvents();
  // With --idle, the window then runs on for a while, as it would for the user
  // looking at it, and Qt lays out the rest of the document.
  if (const int idle = qEnvironmentVariableIntValue("TAVELIN_BENCH_IDLE_MS"); idle > 0) {
    QElapsedTimer idleClock;
    idleClock.start();
    while (idleClock.elapsed() < idle) QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  std::printf("%d blocks\n", w.Editor->document()->blockCount());
  w.Editor->SetModified(false);
}

// What the window's load builds before the editor shows it: the detached
// document the reader or the word list fills; the rest of the window's figure
// is Qt laying it out.
void fillDocument(const char* path) {
  int argc = 1;
  char name[] = "bench_memory_peaks";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const tavelin::FileReadResult f = tavelin::readWholeFile(path, tavelin::kMaxRtfInputBytes);
  QTextDocument doc;
  // With the window's limits, as its load fills it.
  const tavelin::EditorLimits limits = tavelin::EditorLimits::forInput(f.bytes.size());
  try {
    if (tavelin::isWordListContent(f.bytes)) {
      tavelin::fillWithLines(
          doc, [&f](const auto& line) { tavelin::forEachStudySheetRow(f.bytes, line); }, QTextCharFormat(),
          true, limits);
    } else {
      tavelin::TextDocumentFiller fill(doc, limits);
      tavelin::readRtf(f.bytes, fill);
    }
  } catch (const tavelin::EditorLimitReached&) {
    std::printf("past the editor's limits\n");
  }
  std::printf("%d blocks\n", doc.blockCount());
}

void readWithCore(const char* path) {
  const tavelin::FileReadResult f = tavelin::readWholeFile(path, tavelin::kMaxRtfInputBytes);
  const tavelin::RtfReadResult r = tavelin::readRtf(f.bytes);
  std::printf("status %d, %zu paragraphs\n", int(r.status), r.document.paragraphs.size());
}

// ---- the table

struct Peak {
  double mib = -1;
  double seconds = 0;
  bool timedOut = false;
};

// A child's peak so far, from /proc: what is known of one that has to be stopped.
double peakSoFarMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0 / kMiB;
  return -1;
}

// Runs argv with its output thrown away; its peak resident size. A child still
// running after `timeout` seconds is stopped, and its peak up to then given.
Peak measure(const std::vector<std::string>& args, double timeout) {
  const auto start = std::chrono::steady_clock::now();
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Peak p;
  int status = 0;
  rusage usage{};
  for (;;) {
    if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (p.seconds > timeout) {
      p.mib = peakSoFarMiB(pid);
      p.timedOut = true;
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return p;
    }
    usleep(20000);
  }
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
    p.mib = double(usage.ru_maxrss) * 1024.0 / kMiB;
  return p;
}

std::string cell(const Peak& p, double goal) {
  if (p.mib < 0) return "   failed   ";
  char buf[48];
  std::snprintf(buf, sizeof buf, "%7.0f%s%5.0fs%s", p.mib, p.mib > goal ? "!" : " ", p.seconds,
                p.timedOut ? "+" : "");
  return buf;
}

int table(const std::string& self, const std::vector<std::string>& filters, const std::string& keep,
          double timeout) {
  const fs::path dir = keep.empty() ? fs::temp_directory_path() / ("tavelin-memory-" + std::to_string(getpid()))
                                    : fs::path(keep);
  fs::create_directories(dir);
  std::printf("peak RSS in MiB (and seconds); goal = 64 MiB + 16 x input; ! marks a figure over it;\n"
              "+ a child stopped after %.0f s, with its peak up to then\n", timeout);
  std::printf("%-24s %10s %7s | %-13s | %-13s | %-13s | %-13s | %-13s\n", "case", "input MiB", "goal",
              "core reader", "document", "window", "sheet stdout", "sheet -o");
  for (const Case& c : cases()) {
    bool wanted = filters.empty();
    for (const std::string& f : filters) wanted = wanted || std::strstr(c.name, f.c_str());
    if (!wanted) continue;
    const fs::path file = dir / (std::string(c.name) + (c.kind == Rtf ? ".rtf" : ".txt"));
    std::size_t size = 0;
    {
      const std::string bytes = c.make();
      size = bytes.size();
      std::ofstream(file, std::ios::binary) << bytes;
    }
    const double goal = kGoalBaseMiB + kGoalPerInputByte * double(size) / kMiB;
    const Peak none;
    const Peak core = c.kind == Rtf ? measure({self, "--child=core", file}, timeout) : none;
    const Peak document = measure({self, "--child=document", file}, timeout);
    const Peak app = measure({self, "--child=app", file}, timeout);
    Peak cli, cliRtf;
    if (c.kind == WordList) {
      cli = measure({TAVELIN_SHEET_PROGRAM, file}, timeout);
      cliRtf = measure({TAVELIN_SHEET_PROGRAM, "-o", (dir / "sheet.rtf").string(), file}, timeout);
      fs::remove(dir / "sheet.rtf");
    }
    std::printf("%-24s %10.2f %7.0f | %-13s | %-13s | %-13s | %-13s | %-13s\n", c.name, double(size) / kMiB, goal,
                c.kind == Rtf ? cell(core, goal).c_str() : "", cell(document, goal).c_str(), cell(app, goal).c_str(),
                c.kind == WordList ? cell(cli, goal).c_str() : "", c.kind == WordList ? cell(cliRtf, goal).c_str() : "");
    std::fflush(stdout);
    if (keep.empty()) fs::remove(file);
  }
  if (keep.empty()) fs::remove_all(dir);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--child=", 8) == 0) {
    const std::string mode = argv[1] + 8;
    if (mode == "core") {
      readWithCore(argv[2]);
      return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (mode == "document") {
      fillDocument(argv[2]);
      return 0;
    }
    loadInWindow(argv[2]);
    return 0;
  }
  std::vector<std::string> filters;
  std::string keep;
  double timeout = 120;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--keep=", 7) == 0) keep = argv[i] + 7;
    else if (std::strncmp(argv[i], "--timeout=", 10) == 0) timeout = std::atof(argv[i] + 10);
    else filters.emplace_back(argv[i]);
  }
  return table(fs::canonical("/proc/self/exe").string(), filters, keep, timeout);
}
