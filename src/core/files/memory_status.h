// The two figures about the computer's memory that the About box shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin {

struct MemoryStatus {
  std::uint64_t totalBytes = 0;  // installed physical memory
  int loadPercent = 0;           // share of it in use, 0 to 100
};

// The system's figures now; zeros where the system does not tell.
MemoryStatus readMemoryStatus();

// The figures from the text of Linux's /proc/meminfo: MemTotal, and the load
// from MemAvailable (MemFree + Buffers + Cached on kernels without it).
MemoryStatus parseMeminfo(std::string_view text);

// Digits of value with separator between groups of three: 1234567 -> "1,234,567".
std::string groupThousands(std::uint64_t value, std::string_view separator);

// The total as whole kilobytes, rounded, grouped, with " KB": "523,776 KB".
// Zero shows as "0 KB" rather than the bare " KB" of an empty digit pattern.
std::string formatPhysicalMemory(std::uint64_t totalBytes, std::string_view separator);

// The memory load as "42 %".
std::string formatMemoryLoad(int loadPercent);

}  // namespace tavelin
