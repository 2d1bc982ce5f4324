/*
 * Checks how the text of /proc/meminfo becomes a total in bytes and a load in percent, and how
 * such figures are formatted for display. Three suites run from tables: an empty fixture class
 * carries the case type, one test body compares a case with its expected result, and the table
 * supplies the cases. The remaining tests are plain ones, and the last reads the real machine, so
 * it can check ranges only.
 */
#include "core/files/memory_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavelin {
namespace {

struct MeminfoCase {
  // Ends up in the test's name through the lambda at the end of the table, so it must be unique
  // there and hold only letters, digits and underscores.
  const char* name;
  const char* text;
  // The text counts in units of 1024 bytes, so 1000 kB is expected as 1024000.
  std::uint64_t totalBytes;
  // The share in use, not the share available: 1024 kB available of 4096 kB gives 75.
  int loadPercent;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const MeminfoCase& c, std::ostream* os) { *os << c.name; }
};

class ParseMeminfo : public testing::TestWithParam<MeminfoCase> {};

// Without a readable MemTotal both figures are expected to be 0, even if MemAvailable can be read,
// as in GarbledTotal.
TEST_P(ParseMeminfo, ReadsTotalAndLoad) {
  const MeminfoCase& c = GetParam();
  const MemoryStatus status = parseMeminfo(c.text);
  EXPECT_EQ(status.totalBytes, c.totalBytes);
  EXPECT_EQ(status.loadPercent, c.loadPercent);
}

// Load is the part of the total that is not available. In OldKernel free, buffers and cached stand
// in for it: 100 + 50 + 250 = 400 of 1000 kB, so 60 % is in use. More available than total gives
// 0, not a negative load.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMeminfo,
    testing::Values(
        MeminfoCase{"Typical",
                    "MemTotal:       16318412 kB\n"
                    "MemFree:         1234567 kB\n"
                    "MemAvailable:    8159206 kB\n"
                    "Buffers:          100000 kB\n",
                    16318412ull * 1024, 50},
        // 25.5 % in use rounds up, 25.4 % down.
        MeminfoCase{"RoundsHalfUp", "MemTotal: 1000 kB\nMemAvailable: 745 kB\n", 1024000, 26},
        MeminfoCase{"RoundsDown", "MemTotal: 1000 kB\nMemAvailable: 746 kB\n", 1024000, 25},
        // Kernels before 3.14 have no MemAvailable.
        MeminfoCase{"OldKernel",
                    "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n",
                    1024000, 60},
        MeminfoCase{"AvailableAboveTotal", "MemTotal: 1000 kB\nMemAvailable: 2000 kB\n", 1024000, 0},
        MeminfoCase{"NothingAvailable", "MemTotal: 1000 kB\nMemAvailable: 0 kB\n", 1024000, 100},
        // A field whose name only begins like the wanted one is another field.
        MeminfoCase{"PrefixIsNotTheField",
                    "MemTotalX: 5 kB\nMemTotal: 2048 kB\nMemAvailableX: 0 kB\nMemAvailable: 1024 kB\n",
                    2048ull * 1024, 50},
        MeminfoCase{"CrLfLines", "MemTotal:\t4096 kB\r\nMemAvailable:\t1024 kB\r\n", 4096ull * 1024,
                    75},
        MeminfoCase{"NoTotal", "MemFree: 100 kB\n", 0, 0},
        MeminfoCase{"GarbledTotal", "MemTotal: lots kB\nMemAvailable: 1 kB\n", 0, 0},
        MeminfoCase{"Empty", "", 0, 0},
        // A terabyte machine: byte counts far beyond 32 bits.
        MeminfoCase{"Terabyte", "MemTotal: 1073741824 kB\nMemAvailable: 268435456 kB\n",
                    1073741824ull * 1024, 75}),
    [](const testing::TestParamInfo<MeminfoCase>& info) { return std::string(info.param.name); });

struct GroupCase {
  const char* name;
  std::uint64_t value;
  const char* separator;
  const char* expected;
  friend void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }
};

class GroupThousands : public testing::TestWithParam<GroupCase> {};

// Groups are counted from the right, so the first one may be shorter: 1234567 with "." gives
// 1.234.567. Up to three digits get no separator.
TEST_P(GroupThousands, GroupsByThree) {
  const GroupCase& c = GetParam();
  EXPECT_EQ(groupThousands(c.value, c.separator), c.expected);
}

// The narrow space literals are split into pieces because a hex escape takes in every hex digit
// that follows; "\xAF234" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupThousands,
    testing::Values(GroupCase{"Zero", 0, ",", "0"}, GroupCase{"ThreeDigits", 999, ",", "999"},
                    GroupCase{"FourDigits", 1000, ",", "1,000"},
                    GroupCase{"SixDigits", 523776, ",", "523,776"},
                    GroupCase{"DotSeparator", 1234567, ".", "1.234.567"},
                    // Separators of more than one byte: the narrow no-break space of some locales.
                    GroupCase{"NarrowNoBreakSpace", 1234567, "\xE2\x80\xAF",
                              "1\xE2\x80\xAF" "234\xE2\x80\xAF" "567"},
                    GroupCase{"NoSeparator", 1234567, "", "1234567"},
                    GroupCase{"Largest64Bit", 18446744073709551615ull, ",", "18,446,744,073,709,551,615"}),
    [](const testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

struct PhysicalMemoryCase {
  const char* name;
  std::uint64_t bytes;
  const char* expected;
  friend void PrintTo(const PhysicalMemoryCase& c, std::ostream* os) { *os << c.name; }
};

class FormatPhysicalMemory : public testing::TestWithParam<PhysicalMemoryCase> {};

// A kilobyte is 1024 bytes here, and halves round up: 1535 bytes are just under 1.5 and give 1,
// while 1536 are exactly 1.5 and give 2.
TEST_P(FormatPhysicalMemory, RoundsToKilobytes) {
  const PhysicalMemoryCase& c = GetParam();
  EXPECT_EQ(formatPhysicalMemory(c.bytes, ","), c.expected);
}

// Largest32Bit also guards the width of the sum: adding half a kilobyte to 4294967295 in 32 bits
// would wrap round to 511 and show 0 KB.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPhysicalMemory,
    testing::Values(PhysicalMemoryCase{"HalfGigabyte", 536346624, "523,776 KB"},
                    // The largest 32-bit count rounds up to the next kilobyte.
                    PhysicalMemoryCase{"Largest32Bit", 4294967295ull, "4,194,304 KB"},
                    PhysicalMemoryCase{"FourGigabytes", 4294967296ull, "4,194,304 KB"},
                    // More than 4 GB shows its real size, not the size modulo 4 GB.
                    PhysicalMemoryCase{"SixteenGigabytes", 17179869184ull, "16,777,216 KB"},
                    PhysicalMemoryCase{"RoundsDown", 1535, "1 KB"},
                    PhysicalMemoryCase{"RoundsHalfUp", 1536, "2 KB"},
                    PhysicalMemoryCase{"Nothing", 0, "0 KB"}),
    [](const testing::TestParamInfo<PhysicalMemoryCase>& info) { return std::string(info.param.name); });

TEST(FormatMemoryLoad, NumberBlankPercent) {
  EXPECT_EQ(formatMemoryLoad(0), "0 %");
  EXPECT_EQ(formatMemoryLoad(42), "42 %");
  EXPECT_EQ(formatMemoryLoad(100), "100 %");
}

TEST(ReadMemoryStatus, ReportsThisMachine) {
  const MemoryStatus status = readMemoryStatus();
  EXPECT_GT(status.totalBytes, 0u);
  EXPECT_GE(status.loadPercent, 0);
  EXPECT_LE(status.loadPercent, 100);
}

}  // namespace
}  // namespace tavelin
