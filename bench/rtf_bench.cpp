// Reading and writing the RTF of marked study sheets (100,000 and 1,000,000 words), and
// reading Chinese, Japanese and Korean text in the double-byte code pages.
//
//   bench_rtf                              the benchmarks
//   bench_rtf --make=KIND PATH             writes a test file: sheet, cjk, many-runs, many-pars, huge-word
//   bench_rtf --load PATH                  reads one file once and prints what it got, for
//                                          measuring the peak memory of a load (/usr/bin/time -v)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

namespace {

using namespace tavelin;

// Rows of a label and four words in 20-column cells, bold 12 pt in explicit black;
// every 7th word marked silver and every 11th blue, each word its own run.
Document studySheet(int rows = 25000) {
  static const char* const stems[] = {"abandon", "abase", "abate", "abbreviate", "abdicate", "aberrant",
                                      "abeyance", "abhor", "abject", "abjure", "ablution", "abnegate"};
  CharFormat black;
  black.fontName = "Courier New";
  black.halfPoints = 24;
  black.bold = true;
  black.color = TextColor::rgb(0, 0, 0);
  CharFormat silver = black;
  silver.color = TextColor::fromRef(clSilver);
  CharFormat blue = black;
  blue.color = TextColor::fromRef(clBlue);

  Document d;
  d.paragraphs.clear();
  d.paragraphs.reserve(std::size_t(rows));
  int word = 0;
  for (int row = 0; row < rows; ++row) {
    Paragraph p;
    char label[16];
    std::snprintf(label, sizeof label, "   %03d   ", (row * 4 + 1) % 1000);
    std::string pending = label;
    for (int col = 0; col < 4; ++col, ++word) {
      std::string w = stems[word % 12] + std::to_string(word % 97);
      const CharFormat* f = word % 7 == 0 ? &silver : word % 11 == 0 ? &blue : &black;
      if (f == &black) {
        pending += w;
      } else {
        p.runs.push_back(Run{pending, black});
        p.runs.push_back(Run{w, *f});
        pending.clear();
      }
      pending.append(w.size() < 20 ? 20 - w.size() : 1, ' ');
    }
    p.runs.push_back(Run{pending, black});
    d.paragraphs.push_back(normalized(Document{{p}}).paragraphs[0]);
  }
  return d;
}

const std::string& sheetRtf(int rows = 25000) {
  static std::map<int, std::string> rtfs;
  auto it = rtfs.find(rows);
  if (it == rtfs.end()) it = rtfs.emplace(rows, writeRtf(studySheet(rows))).first;
  return it->second;
}

void BM_ReadStudySheet(benchmark::State& state) {
  const std::string& rtf = sheetRtf(int(state.range(0)));
  for (auto _ : state) {
    RtfReadResult r = readRtf(rtf);
    benchmark::DoNotOptimize(r.document.paragraphs.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
  state.counters["file_MB"] = double(rtf.size()) / 1e6;
}
BENCHMARK(BM_ReadStudySheet)->Arg(25000)->Arg(250000)->ArgName("rows")->Unit(benchmark::kMillisecond);

// About 250,000 characters in each of the four double-byte pages, as a writer of that
// page leaves them: half as raw bytes in the text, half as \'hh escapes.
const std::string& cjkRtf() {
  static const std::string rtf = [] {
    struct Page {
      int number;
      unsigned leadFrom, leadTo, trailFrom, trailTo;
    };
    // Lead and trail ranges where each page defines every pair.
    const Page pages[] = {{932, 0x89, 0x9F, 0x40, 0x7E}, {936, 0xB0, 0xD6, 0xA1, 0xFE},
                          {949, 0xB0, 0xC8, 0xA1, 0xFE}, {950, 0xA4, 0xC5, 0x40, 0x7E}};
    std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (int i = 0; i < 4; ++i) {
      static const int charsets[] = {128, 134, 129, 136};
      out += "{\\f" + std::to_string(i) + "\\fcharset" + std::to_string(charsets[i]) + " F" + std::to_string(i) + ";}";
    }
    out += "}";
    char hex[16];
    for (int i = 0; i < 4; ++i) {
      const Page& p = pages[i];
      out += "\\pard\\f" + std::to_string(i) + " ";
      unsigned lead = p.leadFrom, trail = p.trailFrom;
      for (int n = 0; n < 250000; ++n) {
        if (n % 2) {
          out += char(lead);
          out += char(trail);
        } else {
          std::snprintf(hex, sizeof hex, "\\'%02x\\'%02x", lead, trail);
          out += hex;
        }
        if (n % 40 == 39) out += "\\par ";
        if (++trail > p.trailTo) {
          trail = p.trailFrom;
          if (++lead > p.leadTo) lead = p.leadFrom;
        }
      }
      out += "\\par ";
    }
    return out + "}";
  }();
  return rtf;
}

void BM_ReadDoubleByteText(benchmark::State& state) {
  const std::string& rtf = cjkRtf();
  for (auto _ : state) {
    RtfReadResult r = readRtf(rtf);
    benchmark::DoNotOptimize(r.document.paragraphs.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(rtf.size()));
}
BENCHMARK(BM_ReadDoubleByteText)->Unit(benchmark::kMillisecond);

void BM_WriteStudySheet(benchmark::State& state) {
  const Document doc = studySheet();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = writeRtf(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}
BENCHMARK(BM_WriteStudySheet)->Unit(benchmark::kMillisecond);

std::string repeat(const std::string& s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

int make(const std::string& kind, const char* path) {
  std::string data;
  if (kind == "sheet") {
    data = sheetRtf();
  } else if (kind == "cjk") {
    data = cjkRtf();
  } else if (kind == "many-runs") {
    data = "{\\rtf1 " + repeat("a\\b b\\b0 ", std::size_t(7) << 20) + "}";
  } else if (kind == "many-pars") {
    data = "{\\rtf1 " + repeat("\\par ", 10 * 1000 * 1000) + "}";
  } else if (kind == "huge-word") {
    data = "{\\rtf1 " + std::string(std::size_t(32) << 20, 'w') + "}";
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }
  std::ofstream(path, std::ios::binary) << data;
  std::printf("%s: %zu bytes\n", path, data.size());
  return 0;
}

int load(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string bytes = ss.str();
  RtfReadResult r = readRtf(bytes);
  std::size_t runs = 0;
  for (const Paragraph& p : r.document.paragraphs) runs += p.runs.size();
  std::printf("%zu bytes, status %d, %zu paragraphs, %zu runs\n", bytes.size(), int(r.status),
              r.document.paragraphs.size(), runs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strncmp(argv[1], "--make=", 7) == 0) return make(argv[1] + 7, argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return load(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
