// The code page tables, built from ICU's converters, read every byte and every pair as the
// generated tables they replaced did (compared in full while both existed): a page's readings
// must come out as the digests recorded from those tables.
#include "core/text/code_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace tavelin {
namespace {

// FNV-1a, 64 bits, over each value's four bytes, lowest first.
class Fnv1a64 {
 public:
  void add(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h_ ^= (v >> (8 * i)) & 0xFF;
      h_ *= 0x100000001B3ull;
    }
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// A page's readings in two digests: of its 256 bytes read alone (and, for a double-byte page,
// whether each is a lead byte), and of all 65,536 pairs, lead by lead; pairs is 0 for a
// single-byte page.
struct PageDigest {
  int codePage;
  std::uint64_t bytes, pairs;
};

PageDigest digestOf(const CodePage& page) {
  Fnv1a64 bytes, pairs;
  for (int b = 0; b < 256; ++b) bytes.add(std::uint32_t(page.single(std::uint8_t(b))));
  if (!page.isDoubleByte()) return {page.number(), bytes.value(), 0};
  for (int b = 0; b < 256; ++b) bytes.add(page.isLeadByte(std::uint8_t(b)) ? 1 : 0);
  for (int lead = 0; lead < 256; ++lead)
    for (int trail = 0; trail < 256; ++trail)
      pairs.add(std::uint32_t(page.pair(std::uint8_t(lead), std::uint8_t(trail))));
  return {page.number(), bytes.value(), pairs.value()};
}

// Recorded from the generated tables before they were deleted.
constexpr PageDigest kDigests[] = {
    {kCodePageSymbol, 0x867CE9B0FD8C1AE5, 0},
    {437, 0x877036DB04EE6E19, 0},
    {737, 0xEC6C2683B1016EF8, 0},
    {775, 0xD0248726307AE151, 0},
    {850, 0x7161C70C005D57A5, 0},
    {852, 0x249E0292CB4EF512, 0},
    {855, 0xB18D173493E76D7E, 0},
    {857, 0x77A02268686934AC, 0},
    {860, 0xD7188B4E7B342204, 0},
    {861, 0x6844E6FB3C1F67F2, 0},
    {862, 0x06619AA27F166938, 0},
    {863, 0xD47F0AD3320D2D5E, 0},
    {865, 0x555EBE1F706E3B1D, 0},
    {866, 0x190D09478A836985, 0},
    {869, 0xBE9869AD7D53FF24, 0},
    {874, 0x6650B29E5476F530, 0},
    {932, 0x130E6C81D8FC8AD0, 0x00FAEFF2C0268D90},
    {936, 0x39B99B2E72A413B5, 0x72ADF74F93D5E115},
    {949, 0x39B99B2E72A413B5, 0xE53A18FB005E0E9E},
    {950, 0x39B99B2E72A413B5, 0x278107B52900DAB6},
    {1250, 0xBB7F45E98163444E, 0},
    {1251, 0x851582FD14212A57, 0},
    {1252, 0xBF23881D0BE0CF78, 0},
    {1253, 0x86C160F1D0A5B864, 0},
    {1254, 0x6D6ABCEB9ED008C4, 0},
    {1255, 0xA4D8AC9D88C87257, 0},
    {1256, 0x6CF852743F17E030, 0},
    {1257, 0x98C05CB91964EBD0, 0},
    {1258, 0x0DF4841FDAFD1A30, 0},
    {10000, 0x019A3AD4A72D2BAD, 0},
    {10006, 0xB1975BC39922D913, 0},
    {10007, 0x677ED7B72DAB8ACB, 0},
    {10029, 0xCF7388866EF18BB0, 0},
    {10079, 0xD5A32ECDFB51F258, 0},
    {10081, 0x96C9195CB0F3B012, 0},
    {20866, 0xFC95350E18F9DF16, 0},
    {21866, 0x4B287C6517FE3ED3, 0},
    {28591, 0x8084B7F6C938AF25, 0},
    {28592, 0x98B8FF0FDCDA6CCA, 0},
    {28593, 0xF35919626BAE2023, 0},
    {28594, 0x73913EE31818863C, 0},
    {28595, 0x2F6E0FB7238D639A, 0},
    {28596, 0x296DFCE0B980DAAC, 0},
    {28597, 0x50864F4DCBC26C18, 0},
    {28598, 0x8040D2F988443F7D, 0},
    {28599, 0x480A60AFD8927D44, 0},
    {28605, 0x6F096259DFE292D8, 0},
    {kCodePageUtf8, 0x2C3DE78A5A70EB25, 0},
};

TEST(CodePageTables, ReadAsRecorded) {
  for (const PageDigest& want : kDigests) {
    ASSERT_TRUE(CodePage::isSupported(want.codePage)) << want.codePage;
    const PageDigest now = digestOf(CodePage::get(want.codePage));
    EXPECT_EQ(now.bytes, want.bytes) << "bytes of page " << want.codePage;
    EXPECT_EQ(now.pairs, want.pairs) << "pairs of page " << want.codePage;
  }
}

// A page is built on its first use, which may come from several threads at once (two
// documents opening); each must find it whole.
TEST(CodePageTables, BuiltOnceForThreadsAskingTogether) {
  const PageDigest* want = nullptr;
  for (const PageDigest& d : kDigests)
    if (d.codePage == 936) want = &d;
  ASSERT_NE(want, nullptr);
  std::vector<PageDigest> seen(4);
  std::vector<std::thread> threads;
  for (PageDigest& d : seen) threads.emplace_back([&d] { d = digestOf(CodePage::get(936)); });
  for (std::thread& t : threads) t.join();
  for (const PageDigest& d : seen) {
    EXPECT_EQ(d.bytes, want->bytes);
    EXPECT_EQ(d.pairs, want->pairs);
  }
}

// Exactly the pages of the table, no more: any other number reads as Windows-1252.
TEST(CodePageTables, CarryTheRecordedPages) {
  for (int cp = 0; cp <= 70000; ++cp) {
    bool recorded = false;
    for (const PageDigest& d : kDigests) recorded = recorded || d.codePage == cp;
    EXPECT_EQ(CodePage::isSupported(cp), recorded) << cp;
  }
}

}  // namespace
}  // namespace tavelin
