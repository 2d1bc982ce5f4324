// Times the bridge on the sizes the program meets: a marked study sheet of
// 100,000 words into and out of a detached QTextDocument, and a 1,000,000-word
// list shown as 250,000 plain lines.
#include <QApplication>
#include <QString>
#include <QTextDocument>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/document_bridge.h"

namespace {

using tavelin::CharFormat;
using tavelin::Document;
using tavelin::Paragraph;
using tavelin::Run;

// At four words a row this makes a sheet of 25,000 paragraphs; the list's 250,000 lines of four
// give its 1,000,000 words. The printed headings spell these totals out as text, so they must
// change along with the constants.
constexpr int kWords = 100'000;
constexpr int kWordsPerRow = 4;
constexpr int kColumn = 20;
constexpr int kListLines = 250'000;
constexpr int kRepeats = 5;

CharFormat sheetFormat(tavelin::TextColor color) {
  CharFormat f;
  f.fontName = "Times New Roman";
  // Counted in half points, so 24 is 12 pt.
  f.halfPoints = 24;
  f.bold = true;
  f.color = color;
  return f;
}

// Only pads: a string already `width` long or longer comes back whole, never cut.
std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Rows like "   001   word1               word2 ...": every 7th word silver and
// every 11th blue, each marked word a run of its own between black runs.
// With `everyWordARun` each word and its padding are runs too, as after
// marking and unmarking every word.
Document markedSheet(bool everyWordARun) {
  const CharFormat black = sheetFormat(tavelin::TextColor::rgb(0, 0, 0));
  const CharFormat silver = sheetFormat(tavelin::TextColor::fromRef(tavelin::clSilver));
  const CharFormat blue = sheetFormat(tavelin::TextColor::fromRef(tavelin::clBlue));
  Document doc;
  doc.paragraphs.clear();
  for (int first = 1; first <= kWords; first += kWordsPerRow) {
    Paragraph p;
    // The largest row number, 99997, takes 11 characters with its blanks, plus the terminator, so
    // 16 bytes are enough.
    char label[16];
    std::snprintf(label, sizeof label, "   %03d   ", first);
    p.runs.push_back(Run{label, black});
    for (int w = first; w < first + kWordsPerRow && w <= kWords; ++w) {
      const std::string word = "word" + std::to_string(w);
      // Blue is tested first, so word 77, a multiple of both 7 and 11, is blue. `f` refers to one
      // of the three formats above, not to a copy, which is what lets the address comparison below
      // tell a black word.
      const CharFormat& f = w % 11 == 0 ? blue : w % 7 == 0 ? silver : black;
      // "word1" gets 15 blanks to fill its 20 columns. Capping the length at 19 leaves at least
      // one blank after a longer word and keeps the unsigned subtraction from wrapping.
      const std::string padding(kColumn - std::min<size_t>(word.size(), kColumn - 1), ' ');
      // `back()` is valid because the label was pushed first. Row 5 to 8 ends as three runs: the
      // label with words 5 and 6, silver word 7, then its padding joined by word 8. With
      // `everyWordARun` the same row has nine.
      if (&f == &black && !everyWordARun && p.runs.back().format == black) {
        p.runs.back().text += word + padding;
      } else {
        p.runs.push_back(Run{word, f});
        p.runs.push_back(Run{padding, black});
      }
    }
    doc.paragraphs.push_back(std::move(p));
  }
  return doc;
}

template <typename F>
double bestSeconds(F&& f) {
  // Larger than any real timing, so the first run replaces it.
  double best = 1e9;
  for (int i = 0; i < kRepeats; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    // The callers pass the same document each time, so runs after the first start from what the
    // previous one left there.
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

size_t runCount(const Document& d) {
  size_t n = 0;
  for (const Paragraph& p : d.paragraphs) n += p.runs.size();
  return n;
}

size_t textBytes(const Document& d) {
  size_t n = 0;
  for (const Paragraph& p : d.paragraphs)
    for (const Run& r : p.runs) n += r.text.size();
  return n;
}

void timeSheet(const char* name, const Document& model) {
  // The text read back is compared with the normalized model, prepared here outside the timings.
  const Document want = tavelin::normalized(model);
  QTextDocument qt;
  const double fill = bestSeconds([&] { tavelin::fillTextDocument(qt, model); });
  // Declared outside the lambda so that the last result outlives the timing and can be compared
  // below.
  Document back;
  const double read = bestSeconds([&] { back = tavelin::documentFromText(qt); });
  std::printf("%s: %zu paragraphs, %zu runs (%.1f a paragraph), %.1f MB of text\n", name,
              model.paragraphs.size(), runCount(model),
              double(runCount(model)) / double(model.paragraphs.size()),
              double(textBytes(model)) / 1e6);
  std::printf("  fillTextDocument    %7.1f ms\n", fill * 1e3);
  std::printf("  documentFromText    %7.1f ms   round trip %s\n", read * 1e3,
              back == want ? "equal" : "DIFFERS");
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication is constructed, which is when Qt picks its platform plugin. A
  // platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::printf("best of %d runs\n", kRepeats);

  timeSheet("marked sheet of 100,000 words", markedSheet(false));
  // Both sheets hold the same text, so only the number of runs sets their timings apart.
  timeSheet("same sheet, every word and gap a run", markedSheet(true));

  std::vector<std::string> lines;
  lines.reserve(kListLines);
  for (int i = 0; i < kListLines; ++i) {
    char label[16];
    // The row's number is that of its first word: i = 2 gives 009, and the loop below starts that
    // row at word9.
    std::snprintf(label, sizeof label, "   %03d   ", i * 4 + 1);
    std::string line = label;
    for (int w = 0; w < kWordsPerRow; ++w)
      line += padded("word" + std::to_string(i * kWordsPerRow + w + 1), kColumn);
    lines.push_back(std::move(line));
  }
  const QTextCharFormat format = tavelin::toQt(sheetFormat(tavelin::TextColor::rgb(0, 0, 0)));
  QTextDocument qt;
  const double fill = bestSeconds([&] { tavelin::fillWithLines(qt, lines, format, true); });
  Document back;
  const double read = bestSeconds([&] { back = tavelin::documentFromText(qt); });
  std::printf("%d lines of a 1,000,000-word sheet, one format: %d blocks\n", kListLines,
              qt.blockCount());
  // What Qt itself takes to make the same blocks: the floor for fillWithLines.
  QString plain;
  // The text is joined before the clock starts, so only Qt's own work is timed.
  for (const std::string& line : lines) {
    plain += QString::fromStdString(line);
    plain += QChar::ParagraphSeparator;
  }
  // Replaces the contents of `qt`, so it has to follow the read and the block count above.
  const double qtAlone = bestSeconds([&] { qt.setPlainText(plain); });
  std::printf("  fillWithLines       %7.1f ms\n", fill * 1e3);
  std::printf("  documentFromText    %7.1f ms\n", read * 1e3);
  std::printf("  (Qt's setPlainText of the same text: %.1f ms)\n", qtAlone * 1e3);
  return 0;
}
