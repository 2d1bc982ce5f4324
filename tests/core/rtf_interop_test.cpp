// What writeRtf produces opens in other programs with the same text and formatting:
// pandoc (text, bold, italic, underline, strike-out) and, where installed, LibreOffice
// (text, bold, size, colours, alignment, and a sheet in the CBT face with its columns
// lined up).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/rtf/rtf_writer.h"
#include "core/sheets/study_sheet.h"

namespace tavelin {
namespace {

namespace fs = std::filesystem;

bool haveProgram(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("tavelin-interop-" + std::to_string(getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string quoted(const fs::path& p) {
  std::string q = "'";
  q += p.string();
  q += '\'';
  return q;
}

// Runs a command with a time limit, so that a hanging converter fails the test instead of
// stopping it.
bool run(const std::string& cmd) { return std::system(("timeout 120 " + cmd + " >/dev/null 2>&1").c_str()) == 0; }

struct Word {
  std::string text;
  bool bold = false, italic = false, underline = false, strike = false;
  bool operator==(const Word&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Word& w) {
  return os << w.text << (w.bold ? "/b" : "") << (w.italic ? "/i" : "") << (w.underline ? "/u" : "")
            << (w.strike ? "/s" : "");
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Words of the document with their styles; a word never spans two runs in these documents.
std::vector<Word> expectedWords(const Document& d) {
  std::vector<Word> out;
  for (const Paragraph& p : d.paragraphs)
    for (const Run& r : p.runs) {
      std::string cur;
      auto flush = [&] {
        if (cur.empty()) return;
        out.push_back({cur, r.format.bold, r.format.italic, r.format.underline, r.format.strike});
        cur.clear();
      };
      for (char c : r.text) {
        if (isSpace(c)) {
          flush();
        } else {
          cur += c;
        }
      }
      flush();
    }
  return out;
}

// Words of pandoc's HTML with the styles of the elements around them; a word whose letters
// differ in style reads as "mixed" and matches nothing.
std::vector<Word> htmlWords(const std::string& html) {
  std::vector<Word> out;
  int bold = 0, italic = 0, underline = 0, strike = 0;
  Word cur;
  bool mixed = false;
  auto flush = [&] {
    if (cur.text.empty()) return;
    if (mixed) cur.text += " (mixed)";
    out.push_back(cur);
    cur = {};
    mixed = false;
  };
  auto add = [&](const std::string& s) {
    const Word style{"", bold > 0, italic > 0, underline > 0, strike > 0};
    if (cur.text.empty()) {
      cur = style;
    } else if (cur.bold != style.bold || cur.italic != style.italic || cur.underline != style.underline ||
               cur.strike != style.strike) {
      mixed = true;
    }
    cur.text += s;
  };
  for (std::size_t i = 0; i < html.size(); ++i) {
    const char c = html[i];
    if (c == '<') {
      const std::size_t end = html.find('>', i);
      if (end == std::string::npos) break;
      std::string tag = html.substr(i + 1, end - i - 1);
      const bool closing = !tag.empty() && tag[0] == '/';
      if (closing) tag.erase(0, 1);
      tag = tag.substr(0, tag.find_first_of(" /"));
      int* counter = tag == "strong" ? &bold : tag == "em" ? &italic : tag == "u" ? &underline
                     : tag == "del" ? &strike : nullptr;
      if (counter) {
        *counter += closing ? -1 : 1;
      } else if (tag == "p" || tag == "br") {
        flush();
      }
      i = end;
    } else if (c == '&') {
      const std::size_t end = html.find(';', i);
      const std::string entity = html.substr(i + 1, end - i - 1);
      add(entity == "amp" ? "&" : entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "quot" ? "\"" : "'");
      i = end;
    } else if (isSpace(c)) {
      flush();
    } else {
      add(std::string(1, c));
    }
  }
  flush();
  return out;
}

CharFormat styled(bool b, bool i, bool u, bool s) {
  CharFormat f;
  f.fontName = "Arial";
  f.bold = b;
  f.italic = i;
  f.underline = u;
  f.strike = s;
  return f;
}

// Words separated by spaces in unstyled runs, so that each word keeps one style.
Document styledWords(std::uint32_t seed, int paragraphs) {
  static const std::vector<std::string> vocabulary = {
      "abandon", "abase", "{braces}", "back\\slash", "caf\u00E9", "\u03A9mega", "\u4E2D\u6587", "na\u00EFve",
      "\u00FCber", "x<y&z", "\"quoted\"", "\u0436\u0443\u043A", "fa\u00E7ade", "end.", "2024", "\u20AC5"};
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Document d;
  d.paragraphs.clear();
  for (int p = 0; p < paragraphs; ++p) {
    Paragraph para;
    para.alignment = Alignment(pick(4));
    for (int w = 0, n = 1 + pick(8); w < n; ++w) {
      if (w) para.runs.push_back(Run{pick(2) ? " " : "\t", styled(false, false, false, false)});
      para.runs.push_back(Run{vocabulary[std::size_t(pick(int(vocabulary.size())))],
                              styled(pick(2), pick(2), pick(3) == 0, pick(4) == 0)});
    }
    d.paragraphs.push_back(std::move(para));
  }
  return d;
}

TEST(Interop, PandocReadsTextAndStyles) {
  if (!haveProgram("pandoc")) GTEST_SKIP() << "pandoc is not installed (./test installs it)";
  TempDir dir;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Document d = styledWords(seed, 1 + int(seed % 5));
    const fs::path in = dir.path() / ("doc" + std::to_string(seed) + ".rtf");
    const fs::path out = dir.path() / ("doc" + std::to_string(seed) + ".html");
    std::ofstream(in, std::ios::binary) << writeRtf(d);
    ASSERT_TRUE(run("pandoc -f rtf -t html " + quoted(in) + " -o " + quoted(out)));
    EXPECT_EQ(htmlWords(slurp(out)), expectedWords(d)) << slurp(in);
  }
}

// ---- LibreOffice: convert to flat ODF and look for the text and the formats

struct OdfCheck {
  const char* what;
  std::string needle;
};

const char* officeProgram() {
  return haveProgram("soffice") ? "soffice" : haveProgram("libreoffice") ? "libreoffice" : nullptr;
}

// Converts in to the format `to` in dir, with a profile of its own so that a running
// office or a first-start dialog cannot interfere; `environment` goes before the command.
bool officeConvert(const TempDir& dir, const fs::path& in, const std::string& to,
                   const std::string& environment = "") {
  const std::string profile = "-env:UserInstallation=file://" + (dir.path() / "profile").string();
  return run(environment + officeProgram() + " " + profile + " --headless --convert-to " + to + " --outdir " +
             quoted(dir.path()) + " " + quoted(in));
}

TEST(Interop, LibreOfficeReadsTextAndFormats) {
  if (!officeProgram()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: its interop check did not run";
  TempDir dir;

  Document d;
  d.paragraphs.clear();
  CharFormat big = styled(true, false, false, false);
  big.halfPoints = 32;
  big.color = TextColor::rgb(255, 0, 0);
  CharFormat black = styled(false, false, false, false);
  black.color = TextColor::rgb(0, 0, 0);
  CharFormat silver = styled(false, true, false, false);
  silver.color = TextColor::fromRef(clSilver);
  d.paragraphs.push_back(Paragraph{Alignment::Center, {tavelin::Run{"Centred heading", big}}});
  d.paragraphs.push_back(Paragraph{Alignment::Right, {tavelin::Run{"explicit black", black}, tavelin::Run{" silver", silver}}});
  d.paragraphs.push_back(Paragraph{Alignment::Left, {tavelin::Run{"caf\u00E9 {x} back\\slash", styled(false, false, false, false)}}});

  const fs::path in = dir.path() / "doc.rtf";
  std::ofstream(in, std::ios::binary) << writeRtf(d);
  ASSERT_TRUE(officeConvert(dir, in, "fodt"));
  const std::string fodt = slurp(dir.path() / "doc.fodt");
  ASSERT_FALSE(fodt.empty());
  const std::vector<OdfCheck> checks = {
      {"text", "Centred heading"},
      {"text", "explicit black"},
      {"text", "caf\u00E9 {x} back\\slash"},
      {"bold", "fo:font-weight=\"bold\""},
      {"italic", "fo:font-style=\"italic\""},
      {"size", "fo:font-size=\"16pt\""},
      {"red", "fo:color=\"#ff0000\""},
      {"explicit black", "fo:color=\"#000000\""},
      {"silver", "fo:color=\"#c0c0c0\""},
      {"centred", "fo:text-align=\"center\""},
      {"right", "fo:text-align=\"end\""},
  };
  for (const OdfCheck& c : checks) EXPECT_NE(fodt.find(c.needle), std::string::npos) << c.what << ": " << c.needle;
}

// The words of a PDF page's lines as pdftotext -bbox gives them: left edge and text,
// line by line from the top.
std::vector<std::vector<std::pair<double, std::string>>> pdfLines(const std::string& bbox) {
  std::map<double, std::vector<std::pair<double, std::string>>> byTop;
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re");
  for (auto it = std::sregex_iterator(bbox.begin(), bbox.end(), word); it != std::sregex_iterator(); ++it)
    byTop[std::stod((*it)[2])].emplace_back(std::stod((*it)[1]), (*it)[3]);
  std::vector<std::vector<std::pair<double, std::string>>> lines;
  for (auto& [top, words] : byTop) lines.push_back(std::move(words));
  return lines;
}

// A sheet saved after "Use CBT Font" shows in a fixed-pitch face in LibreOffice,
// through the fontconfig alias that the program installs, so that the words of a
// column start at one place in every row.
TEST(Interop, LibreOfficeLinesUpTheColumnsOfACbtSheet) {
  if (!officeProgram()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: its interop check did not run";
  if (!haveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed (./test installs them)";
  TempDir dir;
  const fs::path alias = fs::path(TAVELIN_TEST_DATA) / ".." / ".." / "data" / "fontconfig" / "30-tavelin-cbt.conf";
  ASSERT_TRUE(fs::exists(alias)) << alias;
  // The system's configuration with the program's alias in it, as once installed.
  const fs::path config = dir.path() / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<fontconfig><include>" << fs::canonical(alias).string() << "</include>"
                           "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include></fontconfig>\n";

  // Narrow and wide letters, so that a proportional face would push the columns apart.
  const std::string words = "iiii\nMMMMMMMM\nlilt\nWOW\nWWWWWWWWWWWW\nill\nmummy\ni\nfill\nWhom\n";
  CharFormat cbt;
  cbt.fontName = "CBT";
  // Small enough for a whole row between the office's default margins.
  cbt.halfPoints = 18;
  cbt.bold = true;
  cbt.color = TextColor::rgb(0, 0, 0);
  Document d;
  d.paragraphs.clear();
  for (const std::string& row : studySheetLines(words)) d.paragraphs.push_back(Paragraph{Alignment::Left, {tavelin::Run{row, cbt}}});
  const fs::path in = dir.path() / "sheet.rtf";
  std::ofstream(in, std::ios::binary) << writeRtf(d);
  ASSERT_TRUE(officeConvert(dir, in, "pdf", "env FONTCONFIG_FILE=" + quoted(config) + " "));
  ASSERT_TRUE(run("pdftotext -bbox " + quoted(dir.path() / "sheet.pdf") + " " + quoted(dir.path() / "sheet.html")));

  // Every row but the first has no label: its k-th word is the first row's k+1-th.
  const auto lines = pdfLines(slurp(dir.path() / "sheet.html"));
  ASSERT_EQ(lines.size(), 3u) << slurp(dir.path() / "sheet.html");
  ASSERT_EQ(lines[0].size(), 5u);
  for (std::size_t row = 1; row < lines.size(); ++row)
    for (std::size_t k = 0; k < lines[row].size(); ++k)
      EXPECT_NEAR(lines[row][k].first, lines[0][k + 1].first, 0.5)
          << "row " << row << " word " << lines[row][k].second << " against " << lines[0][k + 1].second;
}

}  // namespace
}  // namespace tavelin
