/*
 * Turns the system's memory counters into a total in bytes and a percentage in use, and formats
 * both as text. readMemoryStatus has its source chosen at compile time: GlobalMemoryStatusEx on
 * Windows, /proc/meminfo through parseMeminfo on Linux with sysinfo as the fallback, and sysconf
 * elsewhere, which yields the total alone. A figure that cannot be obtained stays zero; there is
 * no separate error.
 */
#include "core/files/memory_status.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__linux__)
#include <sys/sysinfo.h>
#else
#include <unistd.h>
#endif

namespace tavelin {

namespace {

// The value of one "Name:   12345 kB" line, in bytes.
std::optional<std::uint64_t> meminfoField(std::string_view text, std::string_view name) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // The size test keeps line[name.size()] in range, and the colon rules out longer names that
    // merely begin with this one.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':')
      continue;
    line.remove_prefix(name.size() + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    std::uint64_t value = 0;
    // Stops at the first character that is no digit: for "16384 kB" rest points at " kB" and the
    // result is 16384 * 1024 = 16777216. No digits, or a number beyond 64 bits, gives nullopt.
    auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (ec != std::errc{}) return std::nullopt;
    std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && (unit.front() == ' ' || unit.front() == '\t')) unit.remove_prefix(1);
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\r')) unit.remove_suffix(1);
    if (unit == "kB") return value * 1024;
    if (unit.empty()) return value;
    return std::nullopt;
  }
  return std::nullopt;
}

int loadOf(std::uint64_t total, std::uint64_t available) {
  if (total == 0) return 0;
  // The subtraction below is unsigned and would wrap if more were available than the total.
  available = std::min(available, total);
  // Rounded to the nearest percent, in floating point: the byte counts of a
  // large machine times 100 come close to the 64-bit range.
  const double used = static_cast<double>(total - available) * 100.0 / static_cast<double>(total);
  // Total 8000 and available 3000 give 62.5, which becomes 63.
  return static_cast<int>(used + 0.5);
}

}  // namespace

MemoryStatus parseMeminfo(std::string_view text) {
  MemoryStatus status;
  const auto total = meminfoField(text, "MemTotal");
  // Both figures stay zero here, which readMemoryStatus takes as the sign to ask sysinfo.
  if (!total || *total == 0) return status;
  status.totalBytes = *total;
  std::optional<std::uint64_t> available = meminfoField(text, "MemAvailable");
  if (!available) {
    const auto free = meminfoField(text, "MemFree");
    if (!free) return status;
    available = *free + meminfoField(text, "Buffers").value_or(0) +
                meminfoField(text, "Cached").value_or(0);
  }
  status.loadPercent = loadOf(*total, *available);
  return status;
}

MemoryStatus readMemoryStatus() {
  MemoryStatus status;
#if defined(_WIN32)
  MEMORYSTATUSEX ms{};
  // GlobalMemoryStatusEx fails unless the size is set before the call.
  ms.dwLength = sizeof ms;
  if (GlobalMemoryStatusEx(&ms)) {
    status.totalBytes = ms.ullTotalPhys;
    status.loadPercent = static_cast<int>(ms.dwMemoryLoad);
  }
#elif defined(__linux__)
  std::ifstream in("/proc/meminfo");
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    status = parseMeminfo(text.str());
  }
  // Also reached when the file opened but held no usable MemTotal.
  if (status.totalBytes == 0) {
    struct sysinfo si {};
    if (sysinfo(&si) == 0) {
      const std::uint64_t unit = si.mem_unit ? si.mem_unit : 1;
      status.totalBytes = static_cast<std::uint64_t>(si.totalram) * unit;
      // freeram leaves out reclaimable cache, so this load reads higher than one from
      // MemAvailable.
      status.loadPercent = loadOf(status.totalBytes, static_cast<std::uint64_t>(si.freeram) * unit);
    }
  }
#elif defined(_SC_PHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0)
    status.totalBytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
#endif
  return status;
}

std::string groupThousands(std::uint64_t value, std::string_view separator) {
  const std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + (digits.size() / 3) * separator.size());
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where a multiple of three digits remains: in 1234567, before i = 1 and i =
    // 4.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string formatPhysicalMemory(std::uint64_t totalBytes, std::string_view separator) {
  // Rounds on the remainder, as adding 512 first could overflow: 1535 bytes give 1, 1536 give 2.
  const std::uint64_t kilobytes = totalBytes / 1024 + (totalBytes % 1024 >= 512 ? 1 : 0);
  return groupThousands(kilobytes, separator) + " KB";
}

std::string formatMemoryLoad(int loadPercent) {
  return std::to_string(loadPercent) + " %";
}

}  // namespace tavelin
