// What saving and refusing files costs: an oversized file refused from its size,
// the check for another program's change, and a save by rename or in place, with
// what the record of the file a rename writes beside its target adds.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/file_identity.h"
#include "core/files/file_read.h"
#include "core/files/file_write.h"
#include "core/files/save_companions.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDocumentBytes = std::size_t(20) << 20;

fs::path benchFolder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "tavelin-file-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return folder;
}

std::string document() { return std::string(kDocumentBytes, 'w'); }

void peakMemory(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// A sparse file one byte over the word-list limit.
void BM_RefuseOversizedFile(benchmark::State& state) {
  const std::string path = (benchFolder() / "huge.txt").string();
  std::ofstream(path) << "abate\n";
  fs::resize_file(path, tavelin::kMaxWordListBytes + 1);
  for (auto _ : state) {
    const tavelin::FileReadResult r = tavelin::readWholeFile(path, tavelin::kMaxWordListBytes);
    if (r.error != tavelin::kFileTooLarge) state.SkipWithError("not refused");
  }
  peakMemory(state);
  fs::remove(path);
}
BENCHMARK(BM_RefuseOversizedFile)->Unit(benchmark::kMillisecond);

// Just saved: the time stamp could still be shared, so the content is compared.
void BM_ChangeCheckByContent(benchmark::State& state) {
  const std::string path = (benchFolder() / "doc.rtf").string();
  const tavelin::FileWriteResult written = tavelin::writeFileSafely(path, document());
  for (auto _ : state) benchmark::DoNotOptimize(tavelin::diskStateOf(path, written.identity));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocumentBytes));
}
BENCHMARK(BM_ChangeCheckByContent)->Unit(benchmark::kMillisecond);

void BM_SaveByRename(benchmark::State& state) {
  const std::string path = (benchFolder() / "renamed.rtf").string();
  const std::string bytes = document();
  for (auto _ : state) benchmark::DoNotOptimize(tavelin::writeFileSafely(path, bytes).error);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocumentBytes));
}
BENCHMARK(BM_SaveByRename)->Unit(benchmark::kMillisecond);

// A small sheet, where the record of the file beside weighs most.
void BM_SaveSmallByRename(benchmark::State& state) {
  const std::string path = (benchFolder() / "small.rtf").string();
  const std::string bytes(4096, 'w');
  for (auto _ : state) benchmark::DoNotOptimize(tavelin::writeFileSafely(path, bytes).error);
}
BENCHMARK(BM_SaveSmallByRename)->Unit(benchmark::kMicrosecond);

// The record alone: written, named and removed around an open file.
void BM_CompanionRecord(benchmark::State& state) {
  std::string path = (benchFolder() / "record.rtf.tmp-XXXXXX").string();
  const int fd = tavelin::createUniqueFile(path, 0600);
  for (auto _ : state) {
    tavelin::CompanionRecord record;
    record.begin(fd, path);
  }
  ::close(fd);
  ::unlink(path.c_str());
}
BENCHMARK(BM_CompanionRecord)->Unit(benchmark::kMicrosecond);

// A hard-linked file: its old content copied into the journal, then overwritten.
void BM_SaveInPlace(benchmark::State& state) {
  const std::string path = (benchFolder() / "linked.rtf").string();
  const std::string bytes = document();
  tavelin::writeFileSafely(path, bytes);
  std::error_code ignored;
  fs::remove(benchFolder() / "other-name.rtf", ignored);
  fs::create_hard_link(path, benchFolder() / "other-name.rtf");
  for (auto _ : state) benchmark::DoNotOptimize(tavelin::writeFileSafely(path, bytes).error);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kDocumentBytes));
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The journal of the saves in place goes to the bench's folder, not the learner's.
  ::setenv("XDG_STATE_HOME", (benchFolder() / "state").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(benchFolder(), ignored);
  return 0;
}
