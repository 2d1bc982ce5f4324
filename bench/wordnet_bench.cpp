// Time of one definition lookup in the system's WordNet (wordnet-base): the
// panel looks the word at the caret up after every move.
#include <benchmark/benchmark.h>

#include "core/definitions/wordnet.h"

namespace {

const char* const kWords[] = {"abate",     "obdurate", "laissez-faire", "abated",       "geese",
                              "sycophants", "don't",   "run",           "mollified",    "zzzz",
                              "ephemeral", "garrulous", "inchoate",     "perspicacious", "quixotic"};

void BM_LookUp(benchmark::State& state) {
  const auto wordNet = tavelin::openWordNet(tavelin::defaultWordNetFolder());
  if (wordNet->lookUp("abate").status == tavelin::LookupStatus::NotInstalled) {
    state.SkipWithError("wordnet-base is not installed");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wordNet->lookUp(kWords[i++ % std::size(kWords)]));
  }
}
BENCHMARK(BM_LookUp)->Unit(benchmark::kMicrosecond);

// The most senses in the database: the slowest single lookup.
void BM_LookUpBreak(benchmark::State& state) {
  const auto wordNet = tavelin::openWordNet(tavelin::defaultWordNetFolder());
  for (auto _ : state) benchmark::DoNotOptimize(wordNet->lookUp("break"));
}
BENCHMARK(BM_LookUpBreak)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
