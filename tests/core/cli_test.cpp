// Runs the built tavelin-sheet as a user would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../file_rights.h"
#include "../run_program.h"
#include "../stopped_write.h"
#include "core/files/save_journal.h"
#include "core/model/rich_text.h"
#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

namespace {

namespace fs = std::filesystem;

// Starts the built command-line program as a separate process and checks what a user would meet:
// exit status, standard output, standard error and the files left behind. Each test runs between a
// set-up that makes two fresh folders, one for documents and one for the journal of in-place
// writes, and a tear-down that removes them. Most tests walk a table of cases, passing arguments
// to run and comparing the result, or leaving both steps to expectRun. Some use the library's own
// RTF reader, RTF writer and file writer to prepare input or to check output. Environment
// variables and resource limits belong to the whole test process and pass to the program, so a
// test sets them before the run and puts them back after it.
const std::string kProgram = std::string(TAVELIN_BINARY_DIR) + "/src/cli/tavelin-sheet";

std::string readFile(const fs::path& path) { return tavelin::testing::readWholeFileForTest(path); }

// Truncates and rewrites an existing file rather than replacing it, so its hard links stay joined
// and see the new bytes; RtfThroughLinks resets both names this way. The temporary stream closes
// at the end of the statement, so the bytes are in the file before a program is started on it.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

using RunResult = tavelin::testing::ProgramRun;

// One row of a table for expectRun. Rows are filled by position, so the order of the fields is
// part of what every table means. The two texts are parts to look for, except that an empty one
// demands an empty output.
struct UsageCase {
  std::vector<std::string> args;
  int exitCode;
  std::string stdoutHas;
  std::string stderrHas;
};

class CliTest : public ::testing::Test {
 protected:
  // A failed ASSERT here ends the set-up, and GoogleTest then skips the test body but still calls
  // TearDown.
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kProgram)) << kProgram << " is not built";
    // mkdtemp replaces the six X's in place with characters that make the name unique, so it needs
    // a writable buffer, and afterwards the string holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "tavelin-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The journal of in-place writes, the program's and the test's, in a state folder of the test's own.
    std::string state = (fs::temp_directory_path() / "tavelin-cli-state-XXXXXX").string();
    ASSERT_NE(::mkdtemp(state.data()), nullptr);
    // Kept apart from dir_ so that journal records never show up in filesInDir, and each of the
    // two can be compared on its own.
    state_ = state;
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    // Messages in English, whatever language the machine speaks; cases set their own.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) ::unsetenv(name);
    ::setenv("LANG", "C.UTF-8", 1);
    words_ = (dir_ / "words.txt").string();
    // Eight entries in nine lines, chosen for the edge cases of a list: an empty line, an entry
    // with a space inside, blanks around a word, and a word of exactly 20 letters. The sheet sees
    // eight entries, while --stats counts nine words because "ad hoc" is two. Changing the list
    // changes the expected values in several tests.
    writeFile(words_, "abate\naberrant\n\nabscond\ninternationalization\nad hoc\n  zeal\t\n"
                      "verisimilitudinously\nx\n");
  }
  void TearDown() override {
    // The overloads that take an error code report failure through it instead of throwing, so a
    // folder that cannot be removed does not fail a test that has passed.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    fs::remove_all(state_, ignored);
    ::unsetenv("XDG_STATE_HOME");
  }

  // What the journal holds: nothing once every write is over.
  std::set<std::string> journal() const { return tavelin::testing::journalEntries(state_); }

  // Runs the program with its output in files; stdoutPath replaces the file for standard output.
  RunResult run(const std::vector<std::string>& args, const std::string& stdoutPath = "",
                const tavelin::testing::EnvironmentChanges& environment = {}) {
    // The captured output goes to files, and filesInDir leaves out the names stdout and stderr for
    // that reason. Each call is a fresh process, so nothing but files and the environment carries
    // over from one run to the next.
    return tavelin::testing::runProgram(kProgram, args, dir_, environment, stdoutPath);
  }

  // Runs the case and checks its exit code, and that each output holds its part (is empty
  // when the part is).
  void expectRun(const UsageCase& c) {
    std::string label;
    // Quotes around each argument keep an empty one visible in a failure message, as in '-o' ''
    // for an output name that is empty.
    for (const std::string& a : c.args) label += "'" + a + "' ";
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << label;
    // Searching for an empty text always succeeds at position 0, so this line alone proves nothing
    // for a row without expected output. The check for an empty part below it is what catches
    // unexpected text.
    EXPECT_NE(r.out.find(c.stdoutHas), std::string::npos) << label << r.out;
    if (c.stdoutHas.empty()) {
      EXPECT_EQ(r.out, "") << label;
    }
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << label << r.err;
    if (c.stderrHas.empty()) {
      EXPECT_EQ(r.err, "") << label;
    }
  }

  // Returns bare names in a set, so folder order does not matter and a comparison before and after
  // a run also shows a temporary file left beside the output.
  std::set<std::string> filesInDir() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "stdout" && name != "stderr") names.insert(name);
    }
    return names;
  }

  fs::path dir_;
  fs::path state_;
  std::string words_;
};

TEST_F(CliTest, PrintsTheSheet) {
  const RunResult r = run({words_});
  EXPECT_EQ(r.exitCode, 0);
  // Four cells to a row, each 20 characters wide, after a label area of 9. The empty line of the
  // list keeps its cell: aberrant has 8 letters and 32 spaces follow, 12 to fill its own cell and
  // 20 for the empty one. The 20-letter internationalization fills its cell completely, so "ad
  // hoc" follows without a gap. The fourth cell of a row is not padded, but the lone x is, to 20.
  EXPECT_EQ(r.out,
            "   001   abate               aberrant                                abscond\n"
            "         internationalizationad hoc              zeal                verisimilitudinously\n"
            "         x                   \n");
  EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, SheetsOfTheFixtures) {
  const fs::path root = fs::path(TAVELIN_TEST_DATA) / "sheets";
  // Every folder under sheets is a case of its own, holding words.txt and the exact bytes expected
  // in sheet.txt. A new case needs only a new folder; plain files at this level are passed over.
  for (const auto& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const RunResult r = run({(entry.path() / "words.txt").string()});
    EXPECT_EQ(r.exitCode, 0) << entry.path().filename();
    EXPECT_EQ(r.out, readFile(entry.path() / "sheet.txt")) << entry.path().filename();
  }
}

TEST_F(CliTest, ArgumentsAndReadErrors) {
  const std::string missing = (dir_ / "missing.txt").string();
  const std::string dashed = (dir_ / "-dash.txt").string();
  writeFile(dashed, "abate\n");
  // Opening a FIFO for reading normally blocks until somebody opens it for writing, and nobody
  // does here. The case can end only if the program finds out the file type without waiting on
  // such an open.
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Status 2 stands for a wrong command line and status 1 for a file that cannot be used. The path
  // that goes on below words.txt treats a plain file as a folder, which is reported differently
  // from a name that does not exist.
  const UsageCase cases[] = {
      {{"--help"}, 0, "Usage: tavelin-sheet [-o SHEET.rtf] WORDLIST", ""},
      {{"-h"}, 0, "Usage:", ""},
      {{"--version"}, 0, "tavelin-sheet " TAVELIN_VERSION "\n", ""},
      {{}, 2, "", "tavelin-sheet: no word list given\n"},
      {{"-x", words_}, 2, "", "unknown option -x"},
      {{words_, "-o"}, 2, "", "option -o needs a file name"},
      {{"-o", "", words_}, 2, "", "option -o needs a file name"},
      {{"-o", "a.rtf", "-o", "b.rtf", words_}, 2, "", "option -o given twice"},
      {{words_, words_}, 2, "", "only one word list"},
      {{missing}, 1, "", "tavelin-sheet: " + missing + ": File not found\n"},
      {{dir_.string()}, 1, "", "tavelin-sheet: " + dir_.string() + ": Is a directory\n"},
      {{words_ + "/x"}, 1, "", "tavelin-sheet: " + words_ + "/x: Invalid filename\n"},
      {{"/dev/null"}, 1, "", "tavelin-sheet: /dev/null: Not a regular file\n"},
      {{fifo}, 1, "", "tavelin-sheet: " + fifo + ": Not a regular file\n"},
      {{"--", dashed}, 0, "   001   abate", ""},
  };
  for (const UsageCase& c : cases) expectRun(c);
}

// --text prints what the editor would show of any document: RTF by its content, else plain
// text, one line per paragraph.
TEST_F(CliTest, TextOfDocuments) {
  // The file name is part of each case because the kind of document must follow from the content:
  // RTF is recognised in a .txt file, and a text that merely begins like RTF stays text.
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::string text;
  };
  // Damaged RTF is not an error for --text: the run must still end with status 0 and say nothing
  // on standard error, printing whatever text could be read.
  const std::string unclosed = readFile(fs::path(TAVELIN_TEST_DATA) / "rtf" / "fail" / "unclosed_groups.rtf");
  const std::string softBreaks = readFile(fs::path(TAVELIN_TEST_DATA) / "rtf" / "pass" / "soft_breaks.rtf");
  // Every paragraph is printed with a line end, including an empty last one. In the first case the
  // final \par opens an empty paragraph, so the text ends in two line ends, just as the plain "one
  // two\n" does. The UTF-16 case passes its length of 10 because the text would otherwise stop at
  // its first NUL, and literals are split after some hex escapes because a following letter such
  // as a would be read as another hex digit.
  const Case cases[] = {
      {"paragraphs, line breaks and tabs", "doc.rtf", "{\\rtf1\\ansi a\\par b\\line c\\tab d\\par}",
       "a\nb\nc\td\n\n"},
      {"RTF by content, whatever the name", "doc.txt", "{\\rtf1\\ansi caf\\'e9 {\\b \\u8364?}}", "caf\u00E9 \u20AC\n"},
      {"RTF on one line is no word list", "list.txt", "{\\rtf1foobar}", "foobar\n"},
      {"RTF after a byte-order mark", "bom.rtf", "\xEF\xBB\xBF{\\rtf1 x}", "x\n"},
      {"damaged RTF as far as it reads", "damaged.rtf", unclosed, "Hello bold more\n"},
      {"plain text line ends", "plain.txt", "one\r\ntwo\rthree\nfour", "one\ntwo\nthree\nfour\n"},
      {"plain text keeps its last line end", "plain.txt", "one two\n", "one two\n\n"},
      {"a word list is the text it holds", "words.txt", "abate\naberrant\n", "abate\naberrant\n\n"},
      {"Windows-1252", "latin.txt", "caf\xE9\tth\xE9", "caf\u00E9\tth\u00E9\n"},
      {"UTF-8 without its byte-order mark", "utf8.txt", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", "\u00E9t\u00E9\n"},
      {"UTF-16", "utf16.txt", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0", 10), "a\n\u00E9\n"},
      {"empty file", "empty.txt", "", "\n"},
      {"{\\rtf alone is text", "short.rtf", "{\\rtf", "{\\rtf\n"},
      // What the editor shows as U+FFFD, since it would break a line: CR.
      {"RTF characters that break no line", "odd.rtf", "{\\rtf1 a\\u13?b\\'0dc}", "a\uFFFDb\uFFFDc\n"},
      // TextEdit's soft line break and paragraph separator are the breaks they mean.
      {"RTF line and paragraph separators", "soft.rtf", softBreaks, "A\nB\nC\nD\n"},
      {"plain text separators", "odd.txt", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a\uFFFDb\uFFFDc\n"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir_ / c.file).string();
    writeFile(path, c.bytes);
    const RunResult r = run({"--text", path});
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_EQ(r.out, c.text) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

// --text --dropped prints what the editor would not keep of a document, kind by kind.
TEST_F(CliTest, DroppedContentOfDocuments) {
  const fs::path data = fs::path(TAVELIN_TEST_DATA) / "rtf" / "pass";
  // Each line is a kind, a tab and a count, and kinds that do not occur are left out, so a
  // document that loses nothing prints nothing. The order is fixed and not that of the document:
  // the link opens the second case but is printed last. Of its three footnote groups the one with
  // \ftnalt counts as an endnote, which gives footnotes 2 and endnotes 1.
  const struct {
    const char* name;
    std::string bytes;
    std::string out;
  } cases[] = {
      {"a picture and a table", readFile(data / "picture_and_table.rtf"), "pictures\t1\ntables\t1\n"},
      {"every kind, in order",
       "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}{\\footer f}\\trowd a\\cell\\row\\pard"
       "{\\shp{\\*\\shpinst}}{\\object{\\*\\objdata 00}}{\\pict 00}{\\pict 00}"
       "{\\footnote\\ftnalt e}{\\footnote f}{\\footnote g}}",
       "pictures\t2\nobjects\t1\nshapes\t1\ntables\t1\nheaders-footers\t1\nfootnotes\t2\nendnotes\t1\nlinks\t1\n"},
      {"nothing dropped", readFile(data / "soft_breaks.rtf"), ""},
      {"plain text", "abate\naberrant\n", ""},
  };
  for (const auto& c : cases) {
    const std::string path = (dir_ / "doc.rtf").string();
    writeFile(path, c.bytes);
    const RunResult r = run({"--text", "--dropped", path});
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
  }
}

TEST_F(CliTest, TextArgumentsAndReadErrors) {
  const std::string missing = (dir_ / "missing.rtf").string();
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With --text the complaints speak of a document instead of a word list, while the messages for
  // unusable files stay the same. The last row shows that the option may also follow the file
  // name.
  const UsageCase cases[] = {
      {{"--help"}, 0, "--text FILE", ""},
      {{"--text"}, 2, "", "tavelin-sheet: no document given\n"},
      {{"--text", words_, words_}, 2, "", "only one document"},
      {{"--text", "-o", "a.rtf", words_}, 2, "", "option -o cannot be used with --text"},
      {{"--dropped", words_}, 2, "", "option --dropped needs --text"},
      {{"--text", "--dropped", missing}, 1, "", "tavelin-sheet: " + missing + ": File not found\n"},
      {{"--text", missing}, 1, "", "tavelin-sheet: " + missing + ": File not found\n"},
      {{"--text", dir_.string()}, 1, "", "tavelin-sheet: " + dir_.string() + ": Is a directory\n"},
      {{"--text", "/dev/null"}, 1, "", "tavelin-sheet: /dev/null: Not a regular file\n"},
      {{"--text", fifo}, 1, "", "tavelin-sheet: " + fifo + ": Not a regular file\n"},
      {{words_, "--text"}, 0, "abate\naberrant\n\nabscond\n", ""},
  };
  for (const UsageCase& c : cases) expectRun(c);
}

// A binary file is no document of words: the word commands and --text say so,
// where the window would still show it as plain text. UTF-16 has NULs and is text.
TEST_F(CliTest, BinaryFilesAreNoTextDocuments) {
  struct Case {
    const char* name;
    std::string bytes;
    bool binary;
  };
  // The two long cases sit on either side of the boundary: after 8191 letters the NUL is the last
  // of the first 8192 bytes and makes the file binary, after 8192 letters it is the first byte
  // beyond them and does not. Cases with a NUL inside give their length explicitly, since a plain
  // literal would be cut there.
  const Case cases[] = {
      {"NUL near the start", std::string("\x7F" "ELF\x02\x01\0\0abc", 11), true},
      {"NUL just inside the first 8 KiB", std::string(8191, 'a') + std::string(1, '\0'), true},
      {"NUL past the first 8 KiB", std::string(8192, 'a') + std::string(1, '\0'), false},
      {"RTF with a NUL", std::string("{\\rtf1 x\0}", 10), false},
      {"UTF-16 by its byte-order mark", std::string("\xFF\xFE" "a\0", 4), false},
  };
  for (const Case& c : cases) {
    const std::string path = (dir_ / "file.bin").string();
    writeFile(path, c.bytes);
    // Only the first list names its type; the loop deduces the element type from it, and the bare
    // braces after it are converted to the same type.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--stats", path}, {"--words", "all", path}, {"--text", path}}) {
      const RunResult r = run(args);
      EXPECT_EQ(r.exitCode, c.binary ? 1 : 0) << c.name << " " << args[0];
      if (c.binary) {
        EXPECT_EQ(r.err, "tavelin-sheet: " + path + ": Not a text document\n") << c.name << " " << args[0];
        EXPECT_EQ(r.out, "") << c.name << " " << args[0];
      } else {
        EXPECT_EQ(r.err, "") << c.name << " " << args[0];
      }
    }
  }
}

// Every command's standard output, full: the reason and status 1, however
// little it writes.
TEST_F(CliTest, FullDiskOnStandardOutput) {
  // On Linux every write to /dev/full fails with the error of a full disk, which gives that
  // failure without filling anything.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::vector<std::vector<std::string>> modes = {{words_}, {"--text", words_}, {"--stats", words_},
                                                 {"--words", "all", words_}, {"--help"}, {"--version"}};
  // The definition only where WordNet is installed.
  if (run({"--define", "run"}).exitCode == 0) modes.push_back({"--define", "run"});
  // Output as short as a version line can wait in a stream buffer until it is flushed at the end.
  // Status 1 therefore depends on the error of that last flush being noticed too, not just errors
  // of earlier writes.
  for (const std::vector<std::string>& args : modes) {
    const RunResult r = run(args, "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << args.front();
    EXPECT_EQ(r.err, "tavelin-sheet: standard output: Disk full\n") << args.front();
  }
}

// The word list is never replaced by its own sheet, however the two are named.
TEST_F(CliTest, AnOutputThatIsTheInputIsRefused) {
  // A word list that happens to be named like a PDF, so that the refusal is also tested where the
  // extension selects PDF output.
  const std::string list = (dir_ / "list.pdf").string();
  writeFile(list, "abate\n");
  ASSERT_EQ(::link(words_.c_str(), (dir_ / "hard.rtf").c_str()), 0);
  ASSERT_EQ(::symlink("words.txt", (dir_ / "link.rtf").c_str()), 0);
  // The names differ as text in four of the six cases, so comparing strings would not be enough:
  // the program has to recognise the same file behind a relative path, a dot, a hard link and a
  // symbolic link.
  const struct {
    const char* name;
    std::string input, output;
  } cases[] = {
      {"the same name", words_, words_},
      {"relative and absolute", fs::relative(words_).string(), words_},
      {"a dot in the path", words_, (dir_ / "." / "words.txt").string()},
      {"a hard link", words_, (dir_ / "hard.rtf").string()},
      {"a symbolic link", words_, (dir_ / "link.rtf").string()},
      {"a PDF name", list, list},
  };
  const std::set<std::string> before = filesInDir();
  for (const auto& c : cases) {
    const RunResult r = run({c.input, "-o", c.output});
    EXPECT_EQ(r.exitCode, 1) << c.name;
    EXPECT_EQ(r.err, "tavelin-sheet: " + c.output + ": the output would replace the input\n") << c.name;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "begins with". The same idiom checks for the RTF signature elsewhere.
    EXPECT_EQ(readFile(words_).rfind("abate\naberrant\n", 0), 0u) << c.name;
    EXPECT_EQ(readFile(list), "abate\n") << c.name;
    EXPECT_EQ(filesInDir(), before) << c.name;
  }
}

// A file-size limit met half way: status 1 with the reason, every name as it
// was, nothing beside the file and nothing in the journal.
TEST_F(CliTest, AFileSizeLimitLeavesEveryNameAsItWas) {
  std::string big;
  // Gives 188,890 bytes, far beyond the 16 KiB limit below. The list has to be written before the
  // limit is lowered, because the limit would stop the test's own writing as well.
  for (int i = 0; i < 20'000; ++i) big += "word" + std::to_string(i) + "\n";
  const std::string list = (dir_ / "big.txt").string();
  writeFile(list, big);
  const std::string sheet = (dir_ / "sheet.rtf").string();
  const std::string other = (dir_ / "other.rtf").string();
  const std::string pdf = (dir_ / "sheet.pdf").string();
  // A second hard link forces the write in place: replacing the file by a rename would leave the
  // other name on the old content. Without the link the file can be replaced by a rename, so both
  // ways of saving are driven into the limit.
  const struct {
    const char* name;
    std::string output;
    bool hardLink;
  } cases[] = {{"renamed", sheet, false}, {"in place", sheet, true}, {"PDF in place", pdf, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(c.output, "old sheet");
    if (c.hardLink) {
      ASSERT_EQ(::link(c.output.c_str(), other.c_str()), 0);
    }
    const std::set<std::string> before = filesInDir();
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered. The hard limit stays as it was, which is what lets an
    // ordinary user raise the soft one again after the run.
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const RunResult r = run({list, "-o", c.output});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Crossing the limit sends SIGXFSZ, which ends a process by default. A normal exit with status
    // 1 and a message is possible only when the signal does not kill the program and the write
    // itself reports the failure.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "tavelin-sheet: " + c.output + ": File too large\n");
    EXPECT_EQ(readFile(c.output), "old sheet");
    if (c.hardLink) {
      EXPECT_EQ(readFile(other), "old sheet");
    }
    EXPECT_EQ(filesInDir(), before);
    EXPECT_EQ(journal(), std::set<std::string>{});
    // Both names go before the next case, since making a link fails when its name already exists.
    // Removing a name that is not there, as in the first case, is no error.
    fs::remove(c.output);
    fs::remove(other);
  }
}

// A save of the output stopped at any step is whole before anything else
// happens: put back, and said so, when it was torn.
TEST_F(CliTest, AnInterruptedSaveOfTheOutputIsRestoredFirst) {
  using tavelin::WriteStep;
  // Ends at 200,004 bytes, while the new text has 150,000. The different lengths and letters make
  // an old, a new and a torn file impossible to confuse.
  std::string old;
  while (old.size() < 200'000) old += "the old sheet ";
  const std::string text(150'000, 'n');
  const std::string sheet = (dir_ / "sheet.rtf").string();
  const std::string other = (dir_ / "other.rtf").string();
  const std::string restored =
      "tavelin-sheet: " + sheet + ": its last save was interrupted; the version from before that save is restored\n";
  const std::string missing = (dir_ / "missing.txt").string();
  const std::string notFound = "tavelin-sheet: " + missing + ": File not found\n";
  // A missing word list makes the run fail after the recovery, so the sheet still shows what the
  // recovery left; the last row has a real list and goes on to replace it. At the same stopping
  // step, Overwritten, a text handed over in one piece is kept as the new version without a
  // notice, whereas a streamed one goes back to the old version with the notice.
  const struct {
    const char* name;
    WriteStep step;
    bool streamed;
    std::string list;
    std::string err;
    const std::string* whole;  // what both names hold after the run; nullptr: the new sheet
  } cases[] = {
      {"after the copy", WriteStep::Copied, false, missing, notFound, &old},
      {"mid-overwrite", WriteStep::Overwriting, false, missing, restored + notFound, &old},
      {"before the sync", WriteStep::Overwritten, false, missing, notFound, &text},
      {"before the sync, streamed", WriteStep::Overwritten, true, missing, restored + notFound, &old},
      {"mid-overwrite, then the sheet", WriteStep::Overwriting, false, words_, restored, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(sheet, old);
    ASSERT_EQ(::link(sheet.c_str(), other.c_str()), 0);
    // The write happens in a child process that inherits the state folder from SetUp. Its journal
    // record is therefore where the program, started next, looks for unfinished saves.
    const pid_t child = tavelin::testing::startStoppedWrite(c.step, [&] {
      if (c.streamed) {
        tavelin::writeFileSafely(sheet, tavelin::ContentWriter([&](const tavelin::ByteSink& sink) { return sink(text); }));
      } else {
        tavelin::writeFileSafely(sheet, text);
      }
    });
    ASSERT_EQ(tavelin::testing::waitFor(child), 0);
    const RunResult r = run({c.list, "-o", sheet});
    EXPECT_EQ(r.exitCode, c.whole ? 1 : 0);
    EXPECT_EQ(r.err, c.err);
    // The second name is compared with the expected content and the first name with the second.
    // That also proves the recovery wrote into the shared file instead of giving one name a new
    // one.
    if (c.whole) {
      EXPECT_EQ(readFile(other), *c.whole);
    } else {
      EXPECT_EQ(readFile(other).rfind("{\\rtf1", 0), 0u);
    }
    EXPECT_EQ(readFile(sheet), readFile(other));
    EXPECT_EQ(journal(), std::set<std::string>{});
    fs::remove(other);
  }
}

// -o keeps the file's other names, owner, group, setgid, ACL and attributes, in RTF and in PDF.
TEST_F(CliTest, OutputKeepsTheFilesNamesAndRights) {
  // This folder lies outside dir_, so TearDown does not remove it; the skip below and the end of
  // the test each do so themselves.
  const fs::path folder = tavelin::testing::realDiskFolder("cli-rights");
  ASSERT_FALSE(folder.empty());
  for (const char* name : {"sheet.rtf", "sheet.pdf"}) {
    SCOPED_TRACE(name);
    const std::string file = (folder / name).string();
    writeFile(file, "old");
    // Returns the reason when the rights cannot be given on this machine, and an empty text on
    // success.
    const std::string why = tavelin::testing::giveRights(file);
    if (!why.empty()) {
      fs::remove_all(folder);
      GTEST_SKIP() << why;
    }
    // Taken once, before both runs, so that the rights must survive a replacement by rename and
    // then a write in place on the result of it.
    const tavelin::testing::FileRights before = tavelin::testing::rightsOf(file);
    for (const bool hardLink : {false, true}) {
      const std::string other = (folder / "other").string();
      if (hardLink) {
        ASSERT_EQ(::link(file.c_str(), other.c_str()), 0);
      }
      const RunResult r = run({words_, "-o", file});
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(readFile(file), "old");
      EXPECT_EQ(tavelin::testing::rightsOf(file), before) << (hardLink ? "in place" : "renamed");
      if (hardLink) {
        EXPECT_EQ(readFile(other), readFile(file));
      }
      fs::remove(other);
    }
  }
  EXPECT_EQ(journal(), std::set<std::string>{});
  fs::remove_all(folder);
}

TEST_F(CliTest, WritesRtf) {
  const std::string sheet = (dir_ / "sheet.rtf").string();
  writeFile(sheet, "old sheet");
  const RunResult r = run({"-o", sheet, words_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string rtf = readFile(sheet);
  EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
  const tavelin::RtfReadResult read = tavelin::readRtf(rtf);
  ASSERT_EQ(read.status, tavelin::RtfStatus::Ok) << read.message;
  // The checks below expect each row as a single run with one format, so the document is
  // normalized before it is compared.
  const tavelin::Document doc = tavelin::normalized(read.document);
  const std::vector<std::string> rows = {
      "   001   abate               aberrant                                abscond",
      "         internationalizationad hoc              zeal                verisimilitudinously",
      "         x                   ",
  };
  // The rows, then the empty line the editor's sheet ends with.
  ASSERT_EQ(doc.paragraphs.size(), rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const tavelin::Paragraph& paragraph = doc.paragraphs[i];
    ASSERT_EQ(paragraph.runs.size(), 1u) << i;
    EXPECT_EQ(paragraph.runs[0].text, rows[i]);
    const tavelin::CharFormat& format = paragraph.runs[0].format;
    EXPECT_EQ(format.fontName, "MS Sans Serif");
    // Sizes are in half points, so 24 means 12 point.
    EXPECT_EQ(format.halfPoints, 24);
    EXPECT_TRUE(format.bold);
    EXPECT_FALSE(format.italic || format.underline || format.strike);
    EXPECT_EQ(format.color, tavelin::TextColor::rgb(0, 0, 0));  // explicit black, not automatic
  }
  EXPECT_TRUE(doc.paragraphs.back().runs.empty());
  EXPECT_EQ(filesInDir(), (std::set<std::string>{"sheet.rtf", "words.txt"}));

  struct stat info {};
  ASSERT_EQ(::stat(sheet.c_str(), &info), 0);
  // The mask can be read only by setting a new one, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The old sheet was created by the test with the default mode, for example 0644 under a mask of
  // 022. Saving over it must keep that mode and not leave the tighter one that temporary files are
  // often made with.
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

TEST_F(CliTest, RtfKeepsEveryCharacter) {
  const fs::path fixture = fs::path(TAVELIN_TEST_DATA) / "sheets" / "utf16le-bom";
  const std::string sheet = (dir_ / "sheet.rtf").string();
  const RunResult r = run({"-o", sheet, (fixture / "words.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const tavelin::RtfReadResult read = tavelin::readRtf(readFile(sheet));
  ASSERT_EQ(read.status, tavelin::RtfStatus::Ok) << read.message;
  // The RTF is read back and compared as text with the sheet.txt that the printed sheet is also
  // held to, so the RTF route may not lose or change a character of this UTF-16 list.
  EXPECT_EQ(tavelin::plainText(read.document), readFile(fixture / "sheet.txt"));
}

TEST_F(CliTest, FailedRtfLeavesTheOldFile) {
  const std::string sheet = (dir_ / "sheet.rtf").string();
  writeFile(sheet, "old sheet");
  fs::create_directory(dir_ / "folder");
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string stderrHas;
  };
  // The first row fails on the input and the others on the output, at a missing folder, a folder
  // and a FIFO. After each one the old sheet and the list of names are checked, and the FIFO must
  // still be a FIFO and not have been replaced by a regular file.
  const Case cases[] = {
      {{"-o", sheet, (dir_ / "missing.txt").string()}, "missing.txt: File not found"},
      {{"-o", (dir_ / "no-such-dir" / "sheet.rtf").string(), words_}, "sheet.rtf: File not found"},
      {{"-o", (dir_ / "folder").string(), words_}, (dir_ / "folder").string() + ": Is a directory\n"},
      {{"-o", fifo, words_}, fifo + ": Not a regular file\n"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.stderrHas;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    EXPECT_EQ(readFile(sheet), "old sheet");
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"fifo", "folder", "sheet.rtf", "words.txt"})) << c.stderrHas;
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

// The sheet reaches every name of a hard-linked file, and the file a symbolic link names.
TEST_F(CliTest, RtfThroughLinks) {
  const std::string sheet = (dir_ / "sheet.rtf").string();
  const std::string other = (dir_ / "other-name.rtf").string();
  const std::string link = (dir_ / "link.rtf").string();
  writeFile(sheet, "old sheet");
  ASSERT_EQ(::link(sheet.c_str(), other.c_str()), 0);
  ASSERT_EQ(::symlink("sheet.rtf", link.c_str()), 0);
  for (const std::string& target : {other, link}) {
    // Puts the old content back through the shared file, so the second round cannot pass on what
    // the first one wrote.
    writeFile(sheet, "old sheet");
    const RunResult r = run({"-o", target, words_});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(sheet).rfind("{\\rtf1", 0), 0u) << target;
    EXPECT_EQ(readFile(other), readFile(sheet)) << target;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"link.rtf", "other-name.rtf", "sheet.rtf", "words.txt"}));
  }
}

// A word list or document over the size limit is refused from its size, before any of it is read.
TEST_F(CliTest, AnOversizedListIsRefusedFromItsSize) {
  const std::string huge = (dir_ / "huge.txt").string();
  writeFile(huge, "abate\n");
  // One byte over 256 MiB. Extending the file leaves a hole, so it takes hardly any disk space
  // where the file system supports sparse files.
  fs::resize_file(huge, (std::size_t(256) << 20) + 1);  // sparse
  // Too little memory to hold what the limit allows: a reader that tries is killed.
  rlimit saved{};
  ::getrlimit(RLIMIT_AS, &saved);
  rlimit small = saved;
  // 128 MiB of address space, half of what the file would need in memory. The limit covers the
  // test process as well until it is restored after the loop.
  small.rlim_cur = std::size_t(128) << 20;
  ::setrlimit(RLIMIT_AS, &small);
  for (const std::vector<std::string>& args : {std::vector<std::string>{huge}, {"--text", huge}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.exitCode, 1) << args.front();
    EXPECT_EQ(r.err, "tavelin-sheet: " + huge + ": File too large\n") << args.front();
  }
  ::setrlimit(RLIMIT_AS, &saved);
}

// A marked sheet as the program saves it: counts and word lists by mark.
TEST_F(CliTest, StatsAndWordsByMark) {
  using tavelin::TextColor;
  // Builds a run in which only the colour is set, since the colour decides the mark. The trailing
  // underscore keeps it from hiding the fixture's run, which is called further down.
  auto run_ = [](const std::string& text, TextColor color) {
    tavelin::Run r{text, {}};
    r.format.color = color;
    return r;
  };
  const TextColor black = TextColor::rgb(0, 0, 0), silver = TextColor::rgb(192, 192, 192),
                  blue = TextColor::rgb(0, 0, 255);
  tavelin::Document doc;
  // Drops whatever paragraphs a new document starts with, so that just the two built here are
  // counted.
  doc.paragraphs.clear();
  // Together the two paragraphs hold eight words: abate, zeal and abate in black are unmarked, the
  // two silver ones known, the blue one well known, and the red and the automatic one other.
  // Automatic colour is thus not the same as explicit black. The row label 001 is not a word.
  doc.paragraphs.push_back({tavelin::Alignment::Left,
                            {run_("   001   abate  ", black), run_("don\xE2\x80\x99t", silver),
                             run_("  zeal  ", black), run_("laissez-faire", blue)}});
  doc.paragraphs.push_back({tavelin::Alignment::Left,
                            {run_("         abate  ", black), run_("don\xE2\x80\x99t", silver),
                             run_(" red", TextColor::rgb(255, 0, 0)), run_(" plain", TextColor::autoColor())}});
  const std::string sheet = (dir_ / "marked.rtf").string();
  writeFile(sheet, tavelin::writeRtf(doc));
  const std::string text = (dir_ / "notes.txt").string();
  writeFile(text, "Two words\r\n\r\n1990 and x-ray\n");
  const std::string missing = (dir_ / "missing.rtf").string();

  // Word lists keep the order of the document, and --unique keeps the first occurrence: abate,
  // zeal, abate becomes abate, zeal. In the notes 1990 is no word and x-ray is one, which makes
  // four. With --words and a single argument, that argument is taken as the mark, hence the
  // complaint that a mark and a file are needed.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string errHas;
  } cases[] = {
      {{"--stats", sheet}, 0, "unmarked\t3\nknown\t2\nwell-known\t1\nother\t2\nwords\t8\n", ""},
      {{"--stats", words_}, 0, "unmarked\t9\nknown\t0\nwell-known\t0\nother\t0\nwords\t9\n", ""},
      {{"--stats", text}, 0, "unmarked\t4\nknown\t0\nwell-known\t0\nother\t0\nwords\t4\n", ""},
      {{"--words", "unmarked", sheet}, 0, "abate\nzeal\nabate\n", ""},
      {{"--words", "unmarked", "--unique", sheet}, 0, "abate\nzeal\n", ""},
      {{"--unique", "--words", "known", sheet}, 0, "don\xE2\x80\x99t\n", ""},
      {{"--words", "known", sheet}, 0, "don\xE2\x80\x99t\ndon\xE2\x80\x99t\n", ""},
      {{"--words", "well-known", sheet}, 0, "laissez-faire\n", ""},
      {{"--words", "other", sheet}, 0, "red\nplain\n", ""},
      {{"--words", "all", "--unique", sheet}, 0, "abate\ndon\xE2\x80\x99t\nzeal\nlaissez-faire\nred\nplain\n", ""},
      {{"--words", "all", text}, 0, "Two\nwords\nand\nx-ray\n", ""},
      {{"--stats", missing}, 1, "", "tavelin-sheet: " + missing + ": File not found\n"},
      {{"--stats", dir_.string()}, 1, "", "tavelin-sheet: " + dir_.string() + ": Is a directory\n"},
      {{"--words", "all", "/dev/null"}, 1, "", "tavelin-sheet: /dev/null: Not a regular file\n"},
      {{"--stats"}, 2, "", "option --stats needs a file"},
      {{"--words", sheet}, 2, "", "option --words needs a mark and a file"},
      {{"--words", "blue", sheet}, 2, "", "unknown mark blue"},
      {{"--stats", "--unique", sheet}, 2, "", "option --unique goes with --words"},
      {{"--unique", words_}, 2, "", "option --unique goes with --words"},
      {{"--stats", sheet, text}, 2, "", "only one document"},
      {{"--stats", "--words", "all", sheet}, 2, "", "only one of --stats and --words"},
      {{"--stats", "-x", sheet}, 2, "", "unknown option -x"},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += "'" + a + "' ";
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << label << r.err;
    EXPECT_EQ(r.out, c.out) << label;
    if (c.errHas.empty()) {
      EXPECT_EQ(r.err, "") << label;
    } else {
      EXPECT_NE(r.err.find(c.errHas), std::string::npos) << label << r.err;
    }
  }
  const RunResult help = run({"--help"});
  EXPECT_NE(help.out.find("tavelin-sheet --stats FILE"), std::string::npos);
  EXPECT_NE(help.out.find("tavelin-sheet --words MARK [--unique] FILE"), std::string::npos);
}

// The shell succeeds only when both tools are found, and their output is discarded so that the
// test log stays quiet.
bool havePoppler() { return std::system("command -v pdfinfo >/dev/null 2>&1 && command -v pdftotext >/dev/null 2>&1") == 0; }

// Collects only the standard output of a shell command. If the pipe cannot be opened the result is
// empty, which the callers' comparisons then report. File names are put in single quotes by the
// callers.
std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// -o SHEET.pdf writes the sheet as a PDF, without a display (none is reachable here),
// on the paper of the locale, with the list's name and the page in every footer.
TEST_F(CliTest, WritesPdfByTheExtension) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
  struct Case {
    const char* locale;
    const char* name;
    const char* pageSize;
  };
  // Letter is 8.5 by 11 inches, at 72 points to the inch 612 by 792. The second name in capitals
  // shows that the case of the extension does not matter.
  const Case cases[] = {{"en_US.UTF-8", "sheet.pdf", "612 x 792 pts (letter)"},
                        {"de_DE.UTF-8", "SHEET.PDF", "595 x 842 pts (A4)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const std::string pdf = (dir_ / c.name).string();
    ::setenv("LC_ALL", c.locale, 1);
    ::setenv("DISPLAY", ":99", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const RunResult r = run({words_, "-o", pdf});
    ::unsetenv("LC_ALL");
    ::unsetenv("DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    // The variables are already unset at this point. An ASSERT leaves the test at once, so
    // checking earlier would let them leak into the tests that follow.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string info = commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       " + std::string(c.pageSize)), std::string::npos) << info;
    // The words of the rows and of the footer, each once.
    const std::string boxes = commandOutput("pdftotext -bbox '" + pdf + "' -");
    const std::regex word("<word [^>]*>([^<]*)</word>");
    std::vector<std::string> seen;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
      seen.push_back((*it)[1]);
    std::vector<std::string> expected = {"001", "abate", "aberrant", "abscond", "internationalizationad", "hoc",
                                         "zeal", "verisimilitudinously", "x", "words.txt", "1", "/", "1"};
    // Sorting makes the comparison independent of the order in which the tool lists the words,
    // while repeated words stay in, so a word printed twice or left out still shows.
    std::sort(seen.begin(), seen.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
  }
  const RunResult failed = run({words_, "-o", (dir_ / "no-such-dir" / "sheet.pdf").string()});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("sheet.pdf: No such file or directory"), std::string::npos) << failed.err;
}

// Where a word's box starts in the PDF's text, by the word.
std::map<std::string, double> wordLefts(const std::string& pdf) {
  const std::string boxes = commandOutput("pdftotext -bbox '" + pdf + "' -");
  const std::regex word("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
  // A word that occurs more than once keeps the position of its last box, so the words looked up
  // should be unique in the sheet.
  std::map<std::string, double> lefts;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    lefts[(*it)[2]] = std::stod((*it)[1]);
  return lefts;
}

// A PDF sheet is read as it looks: a column starts at one place in every row, however
// narrow or wide the words before it; --face sets a sheet in a face of the learner's.
TEST_F(CliTest, PdfColumnsLineUpAndFaceChoosesTheFace) {
  if (!havePoppler()) GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
  const std::string list = (dir_ / "widths.txt").string();
  // At four words to a row, second and sixth share the second column, fourth and eighth the last.
  // The first words of the rows have 12 letters each but very different widths in a proportional
  // face, so padding with spaces would push the columns apart.
  writeFile(list, "iiiiiiiiiiii\nsecond\nthird\nfourth\nWWWWWWWWWWWW\nsixth\nseventh\neighth\n");
  const std::string pdf = (dir_ / "widths.pdf").string();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const RunResult r = run({list, "-o", pdf});
  ::unsetenv("QT_QPA_PLATFORM");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::map<std::string, double> lefts = wordLefts(pdf);
  // Looking up a missing word with at would throw, so the test stops here first with the number of
  // words found.
  ASSERT_TRUE(lefts.count("second") && lefts.count("sixth")) << lefts.size();
  EXPECT_NEAR(lefts.at("second"), lefts.at("sixth"), 0.5);
  EXPECT_NEAR(lefts.at("fourth"), lefts.at("eighth"), 0.5);

  const std::string rtf = (dir_ / "face.rtf").string();
  ASSERT_EQ(run({"--face", "Noto Serif", "-o", rtf, list}).exitCode, 0);
  const tavelin::RtfReadResult read = tavelin::readRtf(readFile(rtf));
  ASSERT_FALSE(read.document.paragraphs.empty());
  ASSERT_FALSE(read.document.paragraphs[0].runs.empty());
  EXPECT_EQ(read.document.paragraphs[0].runs[0].format.fontName, "Noto Serif");
  const UsageCase cases[] = {
      {{"--face"}, 2, "", "option --face needs a face name"},
      {{"--face", "Serif", list}, 2, "", "option --face goes with -o"},
      {{"--text", "--face", "Serif", list}, 2, "", "option --face cannot be used with --text"},
  };
  for (const UsageCase& c : cases) expectRun(c);
}

// The options a help text names, in order: its words that start with a dash.
std::vector<std::string> optionsNamed(const std::string& help) {
  std::vector<std::string> out;
  // A dash counts only at the start, after a space or after an opening bracket. So "[--unique]"
  // gives --unique, while the dash inside tavelin-sheet is passed over.
  const std::regex option("(^|[ \\[])(--?[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[2]);
  return out;
}

// Help, usage errors and file errors in Simplified Chinese where messages follow
// Chinese as used in China, in English elsewhere; the program's name and the
// file's stay as they are.
TEST_F(CliTest, SpeaksTheLanguageOfTheMessages) {
  const std::string missing = (dir_ / "missing.txt").string();
  // SetUp has removed LC_ALL, LC_MESSAGES and LANGUAGE, so LANG alone decides here. The rows that
  // test precedence add the stronger variables themselves.
  const tavelin::testing::EnvironmentChanges chinese = {{"LANG", "zh_CN.UTF-8"}};
  const tavelin::testing::EnvironmentChanges english = {{"LANG", "C"}};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    tavelin::testing::EnvironmentChanges environment;
    int exitCode;
    std::string outStart;  // the start of standard output
    std::string err;       // all of standard error
  };
  const Case cases[] = {
      {"help in Chinese", {"--help"}, chinese, 0, "用法：tavelin-sheet [-o 学习表.rtf] 单词表\n", ""},
      {"help in English", {"--help"}, english, 0, "Usage: tavelin-sheet [-o SHEET.rtf] WORDLIST\n", ""},
      {"usage error in Chinese", {"--bogus", words_}, chinese, 2, "",
       "tavelin-sheet: 未知选项 --bogus\n请尝试执行“tavelin-sheet --help”来获取更多信息。\n"},
      {"usage error in English", {"--bogus", words_}, english, 2, "",
       "tavelin-sheet: unknown option --bogus\nTry 'tavelin-sheet --help' for more information.\n"},
      {"word command's usage error in Chinese", {"--words", "gold", words_}, chinese, 2, "",
       "tavelin-sheet: 未知标记 gold（可用：unmarked、known、well-known、other、all）\n"
       "请尝试执行“tavelin-sheet --help”来获取更多信息。\n"},
      {"file error in Chinese", {missing}, chinese, 1, "", "tavelin-sheet: " + missing + ": 找不到文件\n"},
      {"file error in English", {missing}, english, 1, "", "tavelin-sheet: " + missing + ": File not found\n"},
      {"file error of --text in Chinese", {"--text", missing}, chinese, 1, "",
       "tavelin-sheet: " + missing + ": 找不到文件\n"},
      // The locale of messages as the C library takes it.
      {"LC_MESSAGES over LANG", {missing}, {{"LANG", "C"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, 1, "",
       "tavelin-sheet: " + missing + ": 找不到文件\n"},
      {"LC_ALL over both", {missing}, {{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "C"}}, 1, "",
       "tavelin-sheet: " + missing + ": File not found\n"},
      {"a name with its script", {missing}, {{"LC_ALL", "zh-Hans-CN"}}, 1, "",
       "tavelin-sheet: " + missing + ": 找不到文件\n"},
      {"Chinese as used in Taiwan", {missing}, {{"LANG", "zh_TW.UTF-8"}}, 1, "",
       "tavelin-sheet: " + missing + ": File not found\n"},
      // What programs read stays as it is.
      {"counts in Chinese", {"--stats", words_}, chinese, 0, "unmarked\t", ""},
      {"version in Chinese", {"--version"}, chinese, 0, "tavelin-sheet " TAVELIN_VERSION "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = run(c.args, "", c.environment);
    EXPECT_EQ(r.exitCode, c.exitCode);
    // A shorter output gives a shorter piece here instead of an exception, so it fails the
    // comparison with both texts shown.
    EXPECT_EQ(r.out.substr(0, c.outStart.size()), c.outStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
  }
}

// The Chinese help names every option of the English one, in the same order.
TEST_F(CliTest, TheChineseHelpNamesEveryOption) {
  const RunResult english = run({"--help"}, "", {{"LANG", "C"}});
  const RunResult chinese = run({"--help"}, "", {{"LANG", "zh_CN.UTF-8"}});
  // Should both runs speak the same language, the comparison of options would hold trivially, so
  // the texts must differ first.
  ASSERT_NE(english.out, chinese.out);
  // Keeps two empty lists from passing as equal if the pattern stops matching the layout of the
  // help. Repeated mentions count too, since the lists are not reduced to distinct names.
  EXPECT_GT(optionsNamed(english.out).size(), 10u);
  EXPECT_EQ(optionsNamed(chinese.out), optionsNamed(english.out));
}

}  // namespace
