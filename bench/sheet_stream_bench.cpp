// The yardstick for tavelin-sheet LIST: the cheapest way found to put a list's
// sheet on standard output. The list is read in one read(); each row is made
// straight in a large buffer, written whole when full.
//
//   bench_sheet_stream LIST         the loop: its own row maker, for lists of
//                                   printable ASCII with LF line ends (exit 2
//                                   for any other)
//   bench_sheet_stream --core LIST  the same with the program's row maker
//                                   (forEachStudySheetRow) copied into the buffer
//   bench_sheet_stream --compare LIST [ROUNDS] [CPU]
//       runs tavelin-sheet LIST, the loop and the --core loop in turn, ROUNDS
//       times each (default 9), into /dev/null and into a pipe this program
//       drains; the children and the drain on processor CPU when given (a
//       pipe between two processors costs more here than either program).
//       Prints per sink the medians and the median of the per-round ratios to
//       the loop, and whether the three wrote the same bytes.
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheets/study_sheet.h"

#ifndef TAVELIN_SHEET_PROGRAM
#define TAVELIN_SHEET_PROGRAM "tavelin-sheet"
#endif

namespace {

constexpr std::size_t kBufferBytes = std::size_t(1) << 20;
constexpr char kPadding[20] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                               ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

// The list's bytes, mapped (no copy out of the page cache) or, where mapping
// fails, read.
struct List {
  const char* bytes = nullptr;
  std::size_t size = 0;
  std::unique_ptr<char[]> read;
};

List readList(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0) std::exit(1);
  List list;
  list.size = std::size_t(info.st_size);
  if (list.size == 0) return list;
  void* map = ::mmap(nullptr, list.size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (map != MAP_FAILED) {
    list.bytes = static_cast<const char*>(map);
  } else {
    list.read.reset(new char[list.size]);
    std::size_t used = 0;
    for (ssize_t n; used < list.size && (n = ::read(fd, list.read.get() + used, list.size - used)) > 0;)
      used += std::size_t(n);
    list.size = used;
    list.bytes = list.read.get();
  }
  ::close(fd);
  return list;
}

// Writes the digits of n at p; returns the end.
char* putNumber(char* p, std::int64_t n) {
  char digits[20];
  int count = 0;
  do {
    digits[count++] = char('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *p++ = digits[--count];
  return p;
}

// The row label of the row whose first word is firstWord, written at p; returns the end.
char* putLabel(char* p, std::int64_t firstWord, bool hasFirstWord) {
  if (firstWord == 1) return std::memcpy(p, "001", 3), p + 3;
  if (hasFirstWord && firstWord > 200 && firstWord % 200 == 1) return putNumber(p, firstWord);
  const std::int64_t lastWord = firstWord + 3;
  if (lastWord % 50 >= 4 || lastWord / 50 * 50 >= 99999) return p;
  if (lastWord / 50 * 50 < 100) *p++ = '0';
  return putNumber(p, lastWord / 50 * 50);
}

char* startRow(char* p, std::int64_t firstWord, bool hasFirstWord) {
  std::memcpy(p, "   ", 3);
  char* const label = p + 3;
  p = putLabel(label, firstWord, hasFirstWord);
  while (p < label + 5) *p++ = ' ';
  *p++ = ' ';
  return p;
}

// The sheet made and written in one pass over the list, nothing but bytes
// copied: the floor for any program that writes it.
int streamOwnRows(const char* path) {
  const List list = readList(path);
  const char* at = list.bytes;
  const char* const end = at + list.size;
  // Printable ASCII and LF only: any other byte would need the program's rules.
  bool unprintable = false;
  for (const char* c = at; c < end; ++c) unprintable |= std::uint8_t(*c - 32) > 94 && *c != '\n';
  if (unprintable) return 2;
  // A flush comes only at a row's end: room for one more row of any length.
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes + list.size + 128]);
  char* p = buffer.get();
  char* rowStart = p;
  std::int64_t count = 0;
  bool ok = true;
  while (at < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
    if (!lineEnd) lineEnd = end;
    const char* b = at;
    const char* e = lineEnd;
    while (b < e && std::uint8_t(*b) <= 32) ++b;
    while (e > b && std::uint8_t(e[-1]) <= 32) --e;
    at = lineEnd < end ? lineEnd + 1 : end;
    ++count;
    if (count % 4 == 1) p = startRow(rowStart = p, count, true);
    const auto length = std::size_t(e - b);
    std::memcpy(p, b, length);
    p += length;
    if (count % 4 != 0) {
      std::memcpy(p, kPadding, sizeof kPadding);
      p += length < sizeof kPadding ? sizeof kPadding - length : 0;
      continue;
    }
    *p++ = '\n';
    if (std::size_t(p - buffer.get()) >= kBufferBytes) {
      ok = ok && writeAll(STDOUT_FILENO, buffer.get(), std::size_t(p - buffer.get()));
      p = buffer.get();
    }
  }
  if (count % 4 == 0) p = startRow(rowStart = p, count + 1, false);
  // The last row, unless it holds nothing but spaces.
  if (std::find_if(rowStart, p, [](char c) { return c != ' '; }) == p) p = rowStart;
  else *p++ = '\n';
  ok = ok && writeAll(STDOUT_FILENO, buffer.get(), std::size_t(p - buffer.get()));
  return ok ? 0 : 1;
}

// The same sheet from the program's row maker, each row copied into the buffer.
int streamCoreRows(const char* path) {
  const List list = readList(path);
  const std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  std::size_t filled = 0;
  bool ok = true;
  auto put = [&](std::string_view bytes) {
    if (filled + bytes.size() > kBufferBytes) {
      ok = ok && writeAll(STDOUT_FILENO, buffer.get(), filled);
      filled = 0;
    }
    if (bytes.size() > kBufferBytes) {
      ok = ok && writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
      return;
    }
    std::memcpy(buffer.get() + filled, bytes.data(), bytes.size());
    filled += bytes.size();
  };
  bool any = false;
  tavelin::forEachStudySheetRow(std::string_view(list.bytes, list.size), [&](std::string_view row) {
    any = true;
    put(row);
    put("\n");
  });
  if (!any) put("\n");
  ok = ok && writeAll(STDOUT_FILENO, buffer.get(), filled);
  return ok ? 0 : 1;
}

double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// FNV-1a over what a pipe carried, to tell whether two programs wrote the same bytes.
struct Digest {
  std::uint64_t hash = 1469598103934665603ull;
  std::size_t bytes = 0;
  void add(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ std::uint8_t(data[i])) * 1099511628211ull;
    bytes += size;
  }
  bool operator==(const Digest&) const = default;
};

// Runs argv with standard output on /dev/null (toPipe false) or on a pipe read
// here; returns the wall seconds from the fork to the child's end.
double timeRun(const std::vector<std::string>& args, bool toPipe, Digest* digest) {
  int pipeFds[2] = {-1, -1};
  if (toPipe && ::pipe(pipeFds) != 0) std::exit(1);
  const double start = now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = toPipe ? pipeFds[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    if (toPipe) ::close(pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    std::_Exit(127);
  }
  if (toPipe) {
    ::close(pipeFds[1]);
    static char chunk[1 << 16];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
      if (digest) digest->add(chunk, std::size_t(n));
    ::close(pipeFds[0]);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const double seconds = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string selfPath() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) std::exit(1);
  return std::string(path, std::size_t(n));
}

int compare(const char* list, int rounds, int cpu) {
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    ::sched_setaffinity(0, sizeof set, &set);
  }
  struct Runner {
    const char* name;
    std::vector<std::string> args;
    Digest bytes;
    std::vector<double> seconds, ratio;
  };
  const std::string self = selfPath();
  std::vector<Runner> runners = {{"loop", {self, list}, {}, {}, {}},
                                 {"core rows", {self, "--core", list}, {}, {}, {}},
                                 {"tavelin-sheet", {TAVELIN_SHEET_PROGRAM, list}, {}, {}, {}}};
  for (Runner& r : runners) timeRun(r.args, true, &r.bytes);
  const bool same = runners[0].bytes == runners[1].bytes && runners[0].bytes == runners[2].bytes;
  std::printf("bytes %zu, %s\n", runners[2].bytes.bytes, same ? "the same from all three" : "NOT THE SAME");
  for (const bool toPipe : {false, true}) {
    for (Runner& r : runners) r.seconds.clear(), r.ratio.clear();
    for (int round = 0; round < rounds; ++round) {
      for (Runner& r : runners) r.seconds.push_back(timeRun(r.args, toPipe, nullptr));
      for (Runner& r : runners) r.ratio.push_back(r.seconds.back() / runners[0].seconds.back());
    }
    for (const Runner& r : runners)
      std::printf("%-9s  %-13s %.4f s  ratio to the loop %.2f (medians of %d)\n", toPipe ? "pipe" : "/dev/null",
                  r.name, median(r.seconds), median(r.ratio), rounds);
  }
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--compare") == 0)
    return compare(argv[2], argc > 3 ? std::atoi(argv[3]) : 9, argc > 4 ? std::atoi(argv[4]) : -1);
  if (argc == 3 && std::strcmp(argv[1], "--core") == 0) return streamCoreRows(argv[2]);
  if (argc == 2) return streamOwnRows(argv[1]);
  std::fprintf(stderr, "usage: bench_sheet_stream [--core] LIST | --compare LIST [ROUNDS] [CPU]\n");
  return 2;
}
