// Speed of turning word lists into study sheets, in bytes of word list per second.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "core/sheets/study_sheet.h"
#include "core/sheets/word_list.h"

namespace {

// Each timed function builds its whole list once with wordList, before its loop, so only the
// conversion or the content check is measured. A Form value picks the encoding and line ends of
// that input, and the registrations at the end pair the functions with the forms. The two
// conversions also report a byte rate, taken from the size of the input and not of the sheet.
constexpr int kWords = 1'000'000;

// Keep the entries plain ASCII: wordList widens them to UTF-16 one byte at a time.
constexpr std::string_view kVocabulary[] = {
    "abate",        "aberrant",      "abscond",      "acrimony",     "adroit",
    "alacrity",     "ameliorate",    "anachronism",  "anomaly",      "antipathy",
    "approbation",  "arcane",        "assiduous",    "audacious",    "avarice",
    "banal",        "belie",         "bolster",      "cacophony",    "capricious",
    "castigate",    "caustic",       "chicanery",    "cogent",       "complacent",
    "conciliatory", "contentious",   "convoluted",   "corroborate",  "credulous",
    "dearth",       "decorum",       "deference",    "denigrate",    "desultory",
    "diatribe",     "dichotomy",     "disabuse",     "discordant",   "disingenuous",
    "disparate",    "dissemble",     "dogmatic",     "ebullient",    "eclectic",
    "efficacy",     "elegy",         "embellish",    "enervate",     "ephemeral",
    "equivocate",   "erudite",       "esoteric",     "exacerbate",   "exculpate",
    "extraneous",   "facetious",     "fastidious",   "fervent",      "foment",
    "frugal",       "gainsay",       "garrulous",    "gregarious",   "harangue",
    "hegemony",     "iconoclast",    "immutable",    "impecunious",  "imperturbable",
    "implacable",   "inchoate",      "incongruous",  "indolent",     "ineffable",
    "ingenuous",    "inimical",      "innocuous",    "intransigent", "irascible",
    "laconic",      "lassitude",     "levity",       "loquacious",   "lucid",
    "magnanimity",  "malleable",     "mendacious",   "meticulous",   "mitigate",
    "mollify",      "nascent",       "obdurate",     "obsequious",   "obviate",
    "onerous",      "ostentatious",  "paucity",      "pedantic",     "perfidious",
    "perfunctory",  "phlegmatic",    "placate",      "plethora",     "pragmatic",
    "prescient",    "prevaricate",   "probity",      "proclivity",   "prodigal",
    "propitiate",   "quiescent",     "recalcitrant", "recondite",    "repudiate",
    "reticent",     "sagacious",     "soporific",    "specious",     "stolid",
    "sycophant",    "taciturn",      "tractable",    "truculent",    "ubiquitous",
    "vacillate",    "venerate",      "veracity",     "vituperate",   "zeal",
    "cat",          "dog",           "run",          "a",            "internationalization",
};

// Every fiftieth word carries an accent, written in the given form.
enum class Form { Ascii, Utf8Accents, Windows1252Accents, CrLf, Utf16 };

// Builds a list of kWords lines as bytes in the given form. The fixed seed makes every call pick
// the same words, so the forms differ only in accents, line ends and encoding.
std::string wordList(Form form) {
  std::mt19937 random(1234);
  // Both bounds are inclusive, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kVocabulary) - 1);
  std::string text;
  text.reserve(std::size_t(kWords) * 10);
  for (int i = 0; i < kWords; ++i) {
    text += kVocabulary[pick(random)];
    // True for i = 0, 50, 100 and so on, which is 20,000 of the 1,000,000 words. Only the two
    // accent forms add anything here.
    if (i % 50 == 0) {
      if (form == Form::Utf8Accents) text += "\xC3\xA9";   // é
      // A lone E9 before a line end is not valid UTF-8, which sets this list apart from the UTF-8
      // one.
      if (form == Form::Windows1252Accents) text += "\xE9";
    }
    text += form == Form::CrLf || form == Form::Utf16 ? "\r\n" : "\n";
  }
  if (form != Form::Utf16) return text;
  // The little-endian byte order mark; the low byte of each unit therefore comes first below.
  std::string utf16 = "\xFF\xFE";
  utf16.reserve(text.size() * 2 + 2);
  // A zero high byte is right only because this form's text is all ASCII: "a" becomes 61 00.
  for (char c : text) {
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}

void BM_StudySheetText(benchmark::State& state, Form form) {
  const std::string words = wordList(form);
  for (auto _ : state) {
    std::string sheet = tavelin::studySheetText(words);
    benchmark::DoNotOptimize(sheet.data());
  }
  // The UTF-16 list has about twice the bytes of the CRLF one for the same words, so equal rates
  // there do not mean equal time per word.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}

// Freeing the vector and its strings falls inside the timed loop too.
void BM_StudySheetLines(benchmark::State& state, Form form) {
  const std::string words = wordList(form);
  for (auto _ : state) {
    std::vector<std::string> lines = tavelin::studySheetLines(words);
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}

void BM_IsWordListContent(benchmark::State& state) {
  const std::string words = wordList(Form::Ascii);
  for (auto _ : state) benchmark::DoNotOptimize(tavelin::isWordListContent(words));
}

BENCHMARK_CAPTURE(BM_StudySheetText, ascii, Form::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudySheetText, utf8_accents, Form::Utf8Accents)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudySheetText, windows1252_accents, Form::Windows1252Accents)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudySheetText, crlf, Form::CrLf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudySheetText, utf16, Form::Utf16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StudySheetLines, ascii, Form::Ascii)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsWordListContent);

}  // namespace

// Defines main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
