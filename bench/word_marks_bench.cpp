// Listing a document's words by mark, as tavelin-sheet --words MARK [--unique]
// does once the document is read: time per word at 100K, 300K and 1M words
// shows whether leaving out repeats stays linear.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/model/rich_text.h"
#include "core/sheets/study_sheet.h"
#include "core/sheets/word_marks.h"

namespace {

// The sheet of `words` words "abate0", "aberrant1", ... as the whole-program
// timings make it, every 7th word silver and every 11th blue; with `kinds`,
// the list repeats its first `kinds` words over and over.
tavelin::Document markedSheet(int words, int kinds = 0) {
  static const char* const stems[] = {"abate",    "aberrant",  "abscond",  "acumen",     "adamant",
                                      "admonish", "aesthetic", "alacrity", "ambivalent", "anachronism"};
  std::string list;
  for (int i = 0; i < words; ++i) {
    const int n = kinds > 0 ? i % kinds : i;
    list += stems[n % 10];
    list += std::to_string(n);
    list += '\n';
  }
  tavelin::CharFormat black;
  black.bold = true;
  black.color = tavelin::TextColor::rgb(0, 0, 0);
  tavelin::CharFormat silver = black, blue = black;
  silver.color = tavelin::TextColor::rgb(192, 192, 192);
  blue.color = tavelin::TextColor::rgb(0, 0, 255);
  tavelin::DocumentBuilder doc;
  int n = 0;
  tavelin::forEachStudySheetRow(list, [&](std::string_view row) {
    // A run for each word and each gap: the label and the padding black.
    for (std::size_t i = 0; i < row.size();) {
      std::size_t j = row.find(' ', i);
      if (j == std::string_view::npos) j = row.size();
      if (j > i) {
        const bool word = row[i] < '0' || row[i] > '9';
        const tavelin::CharFormat& f = !word ? black : ++n % 7 == 0 ? silver : n % 11 == 0 ? blue : black;
        doc.run(std::string(row.substr(i, j - i)), f);
      }
      std::size_t k = row.find_first_not_of(' ', j);
      if (k == std::string_view::npos) k = row.size();
      if (k > j) doc.run(std::string(row.substr(j, k - j)), black);
      i = k;
    }
    doc.endParagraph(tavelin::Alignment::Left);
  });
  return doc.take();
}

const std::vector<tavelin::WordMark> kAll = {tavelin::WordMark::Unmarked, tavelin::WordMark::Known,
                                             tavelin::WordMark::WellKnown, tavelin::WordMark::Other};

void listWords(benchmark::State& state, bool unique, int kinds) {
  const int words = int(state.range(0));
  const tavelin::Document doc = markedSheet(words, kinds);
  for (auto _ : state) {
    std::size_t bytes = 0;
    tavelin::forEachWordWithMarks(doc, kAll, unique, [&](std::string_view w) { bytes += w.size() + 1; });
    benchmark::DoNotOptimize(bytes);
  }
  // Seconds a word, printed with its prefix (n for nanoseconds).
  state.counters["per_word"] =
      benchmark::Counter(double(words), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_AllWords(benchmark::State& state) { listWords(state, false, 0); }
void BM_AllWordsUnique(benchmark::State& state) { listWords(state, true, 0); }
// A learner's document: ten thousand words, each many times.
void BM_AllWordsUniqueOfTenThousand(benchmark::State& state) { listWords(state, true, 10000); }

BENCHMARK(BM_AllWords)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllWordsUnique)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllWordsUniqueOfTenThousand)->Arg(100000)->Arg(300000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
