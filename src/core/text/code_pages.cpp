#include "core/text/code_pages.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>

namespace tavelin {

namespace {

using cp_detail::DoubleByteTable;
using cp_detail::SingleByteTable;

// How a page as a whole reads differently from its ICU converter.
enum : unsigned {
  // The high bytes that ICU reads as the C1 control of the same number are undefined here:
  // ICU's tables of these Windows pages keep such bytes for round trips, the pages define none.
  kNoC1 = 1u << 0,
  // What ICU reads into the private use area is undefined here: the user-defined areas of the
  // East Asian pages, and placeholders for bytes the page leaves unassigned.
  kNoPrivateUse = 1u << 1,
};

struct PageSource {
  int codePage;
  const char* converter;  // ICU's own name for it; null for the pages that read bytes by rule
  unsigned quirks;        // the k... bits above
};

// Every page we carry, by number.
constexpr PageSource kPages[] = {
    {kCodePageSymbol, nullptr, 0},
    {437, "ibm-437_P100-1995", 0},
    {737, "ibm-737_P100-1997", 0},
    {775, "ibm-775_P100-1996", 0},
    {850, "ibm-850_P100-1995", 0},
    {852, "ibm-852_P100-1995", 0},
    {855, "ibm-855_P100-1995", 0},
    {857, "ibm-857_P100-1995", 0},
    {860, "ibm-860_P100-1995", 0},
    {861, "ibm-861_P100-1995", 0},
    {862, "ibm-862_P100-1995", 0},
    {863, "ibm-863_P100-1995", 0},
    {865, "ibm-865_P100-1995", 0},
    {866, "ibm-866_P100-1995", 0},
    {869, "ibm-869_P100-1995", 0},
    {874, "windows-874-2000", kNoC1 | kNoPrivateUse},
    {932, "ibm-943_P15A-2003", 0},  // Windows' Shift-JIS, user-defined area included
    {936, "windows-936-2000", kNoPrivateUse},
    {949, "windows-949-2000", kNoC1 | kNoPrivateUse},
    {950, "windows-950-2000", kNoC1 | kNoPrivateUse},
    {1250, "ibm-5346_P100-1998", kNoC1},  // windows-1250
    {1251, "ibm-5347_P100-1998", kNoC1},
    {1252, "ibm-5348_P100-1997", 0},  // keeps Windows' C1 controls at 0x81 0x8D 0x8F 0x90 0x9D
    {1253, "ibm-5349_P100-1998", kNoC1},
    {1254, "ibm-5350_P100-1998", kNoC1},
    {1255, "ibm-9447_P100-2002", kNoC1},
    {1256, "ibm-9448_X100-2005", 0},
    {1257, "ibm-9449_P100-2002", kNoC1},
    {1258, "ibm-5354_P100-1998", kNoC1},
    {10000, "macos-0_2-10.2", 0},  // Mac Roman
    {10006, "macos-6_2-10.4", 0},  // Mac Greek
    {10007, "macos-7_3-10.2", 0},  // Mac Cyrillic
    {10029, "macos-29-10.2", 0},   // Mac Central European
    {10079, "macos-0_2-10.2", 0},  // Mac Icelandic, which ICU lacks: Mac Roman and the overrides
    {10081, "macos-35-10.2", 0},   // Mac Turkish
    {20866, "ibm-878_P100-1996", 0},   // KOI8-R
    {21866, "ibm-1168_P100-2002", 0},  // KOI8-U
    {28591, "ISO-8859-1", 0},
    {28592, "ibm-912_P100-1995", 0},
    {28593, "ibm-913_P100-2000", 0},
    {28594, "ibm-914_P100-1995", 0},
    {28595, "ibm-915_P100-1995", 0},
    {28596, "ibm-1089_P100-1995", 0},
    {28597, "ibm-9005_X110-2007", 0},
    {28598, "ibm-5012_P100-1999", 0},
    {28599, "ibm-920_P100-1995", 0},
    {28605, "ibm-923_P100-1998", 0},
    {kCodePageUtf8, nullptr, 0},
};

// Single bytes that read differently from ICU's converter; U+FFFD: undefined here.
struct ByteOverride {
  int codePage;
  std::uint8_t byte;
  char16_t value;
};
constexpr ByteOverride kByteOverrides[] = {
    // MICRO SIGN, as Windows reads these DOS pages; ICU's IBM tables give GREEK SMALL LETTER MU.
    {437, 0xE6, 0x00B5}, {860, 0xE6, 0x00B5}, {861, 0xE6, 0x00B5},
    {862, 0xE6, 0x00B5}, {863, 0xE6, 0x00B5}, {865, 0xE6, 0x00B5},
    // NOT SIGN, which ICU's table of 852 lacks.
    {852, 0xAA, 0x00AC},
    // MIDDLE DOT and GREEK TONOS, where ICU gives GREEK ANO TELEIA and ACUTE ACCENT.
    {869, 0x88, 0x00B7}, {869, 0xEF, 0x0384},
    // Windows reads these lone bytes of Shift-JIS; ICU's converter leaves them undefined.
    {932, 0x80, 0x0080}, {932, 0xA0, 0xF8F0}, {932, 0xFD, 0xF8F1}, {932, 0xFE, 0xF8F2}, {932, 0xFF, 0xF8F3},
    // A lone 0x80 is no character in GBK; ICU reads the euro sign there, which Windows later added.
    {936, 0x80, 0xFFFD},
    // ICU gives FEMININE ORDINAL INDICATOR, which the Greek page does not have.
    {1253, 0xAA, 0xFFFD},
    // Mac Icelandic's letters where Mac Roman has other signs.
    {10079, 0xA0, 0x00DD}, {10079, 0xDC, 0x00D0}, {10079, 0xDD, 0x00F0},
    {10079, 0xDE, 0x00DE}, {10079, 0xDF, 0x00FE}, {10079, 0xE0, 0x00FD},
};

// Runs of pairs, lead:trail onwards within one lead, read as value onwards.
struct PairRun {
  int codePage;
  std::uint8_t lead, trail, count;
  char16_t value;
};
constexpr PairRun kPairRuns[] = {
    // The kana, Cyrillic and enclosed numbers of the old Unicode Big5 table, which our Big5
    // has always read; Windows and ICU give user-defined characters here.
    {950, 0xC6, 0xA1, 1, 0x30FE}, {950, 0xC6, 0xA2, 2, 0x309D}, {950, 0xC6, 0xA4, 1, 0x3005},
    {950, 0xC6, 0xA5, 83, 0x3041},  // hiragana
    {950, 0xC6, 0xF8, 7, 0x30A1}, {950, 0xC7, 0x40, 63, 0x30A8}, {950, 0xC7, 0xA1, 16, 0x30E7},  // katakana
    {950, 0xC7, 0xB1, 2, 0x0414}, {950, 0xC7, 0xB3, 1, 0x0401}, {950, 0xC7, 0xB4, 7, 0x0416},
    {950, 0xC7, 0xBB, 19, 0x0423}, {950, 0xC7, 0xCE, 1, 0x0451}, {950, 0xC7, 0xCF, 26, 0x0436},
    {950, 0xC7, 0xE9, 10, 0x2460}, {950, 0xC7, 0xF3, 10, 0x2474},
};

constexpr bool isDoubleBytePage(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

// ICU's reading of a byte sequence as exactly one UTF-16 unit, or U+FFFD when it reads no
// character there, stops short, or reads more than one character. A converter ICU cannot
// open reads nothing, which leaves the page's high bytes undefined rather than wrong.
class IcuReader {
 public:
  explicit IcuReader(const char* name) {
    UErrorCode e = U_ZERO_ERROR;
    cnv_ = ucnv_open(name, &e);
    if (U_FAILURE(e)) {
      cnv_ = nullptr;
      return;
    }
    ucnv_setToUCallBack(cnv_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
  }
  ~IcuReader() {
    if (cnv_) ucnv_close(cnv_);
  }
  IcuReader(const IcuReader&) = delete;
  IcuReader& operator=(const IcuReader&) = delete;

  char16_t read(const char* bytes, int n) {
    if (!cnv_) return char16_t(kReplacementChar);
    UErrorCode e = U_ZERO_ERROR;
    UChar out[4];
    ucnv_reset(cnv_);
    const int32_t len = ucnv_toUChars(cnv_, out, 4, bytes, n, &e);
    return U_SUCCESS(e) && len == 1 ? out[0] : char16_t(kReplacementChar);
  }

 private:
  UConverter* cnv_ = nullptr;
};

char16_t withoutPrivateUse(char16_t v, unsigned quirks) {
  return (quirks & kNoPrivateUse) && v >= 0xE000 && v <= 0xF8FF ? char16_t(kReplacementChar) : v;
}

void buildSingle(const PageSource& src, IcuReader& icu, SingleByteTable& t) {
  for (unsigned b = 0x80; b <= 0xFF; ++b) {
    const char c = char(b);
    const char16_t v = withoutPrivateUse(icu.read(&c, 1), src.quirks);
    t.high[b - 0x80] = (src.quirks & kNoC1) && b <= 0x9F && v == b ? char16_t(kReplacementChar) : v;
  }
  for (const ByteOverride& o : kByteOverrides)
    if (o.codePage == src.codePage) t.high[o.byte - 0x80] = o.value;
}

void buildDouble(const PageSource& src, IcuReader& icu, DoubleByteTable& t) {
  for (int lead = DoubleByteTable::kLeadFirst; lead <= DoubleByteTable::kLeadLast; ++lead) {
    for (int trail = DoubleByteTable::kTrailFirst; trail <= DoubleByteTable::kTrailLast; ++trail) {
      const char pair[2] = {char(lead), char(trail)};
      t.values[lead - DoubleByteTable::kLeadFirst][trail - DoubleByteTable::kTrailFirst] =
          withoutPrivateUse(icu.read(pair, 2), src.quirks);
    }
  }
  for (const PairRun& r : kPairRuns) {
    if (r.codePage != src.codePage) continue;
    for (int i = 0; i < r.count; ++i)
      t.values[r.lead - DoubleByteTable::kLeadFirst][r.trail + i - DoubleByteTable::kTrailFirst] =
          char16_t(r.value + i);
  }
}

// One carried page: its tables, made the first time the page is asked for.
struct PageSlot {
  std::once_flag once;
  std::unique_ptr<SingleByteTable> sbcs;
  std::unique_ptr<DoubleByteTable> dbcs;
  CodePage page{0, nullptr, nullptr};
};

PageSlot* slots() {
  static PageSlot all[std::size(kPages)];
  return all;
}

// Index into kPages, or -1.
int findPage(int cp) {
  const auto* it = std::lower_bound(std::begin(kPages), std::end(kPages), cp,
                                    [](const PageSource& p, int v) { return p.codePage < v; });
  return it != std::end(kPages) && it->codePage == cp ? int(it - std::begin(kPages)) : -1;
}

const CodePage& builtPage(int index) {
  PageSlot& slot = slots()[index];
  std::call_once(slot.once, [&slot, index] {
    const PageSource& src = kPages[index];
    if (src.converter) {
      IcuReader icu(src.converter);
      slot.sbcs = std::make_unique<SingleByteTable>();
      buildSingle(src, icu, *slot.sbcs);
      if (isDoubleBytePage(src.codePage)) {
        slot.dbcs = std::make_unique<DoubleByteTable>();
        buildDouble(src, icu, *slot.dbcs);
      }
    }
    slot.page = CodePage(src.codePage, slot.sbcs.get(), slot.dbcs.get());
  });
  return slot.page;
}

}  // namespace

const CodePage& CodePage::get(int codePage) {
  const int i = findPage(codePage);
  return builtPage(i >= 0 ? i : findPage(kCodePageWindowsLatin1));
}

bool CodePage::isSupported(int codePage) { return findPage(codePage) >= 0; }

char32_t CodePage::pair(std::uint8_t lead, std::uint8_t trail) const {
  if (!dbcs_ || lead < DoubleByteTable::kLeadFirst || lead > DoubleByteTable::kLeadLast ||
      trail < DoubleByteTable::kTrailFirst || trail > DoubleByteTable::kTrailLast)
    return kReplacementChar;
  return dbcs_->values[lead - DoubleByteTable::kLeadFirst][trail - DoubleByteTable::kTrailFirst];
}

void CodePage::decodeAppend(std::string_view bytes, std::string& out) const {
  const std::size_t n = bytes.size();
  if (number_ == kCodePageUtf8) {
    for (std::size_t i = 0; i < n;) appendUtf8(out, nextUtf8(bytes, i));
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    auto b = std::uint8_t(bytes[i]);
    if (b < 0x80 && number_ != kCodePageSymbol) {
      out += char(b);
    } else if (isLeadByte(b)) {
      // Trails lie in 0x40-0xFE in all four pages; anything else leaves the lead alone.
      if (i + 1 < n && std::uint8_t(bytes[i + 1]) >= 0x40 && std::uint8_t(bytes[i + 1]) != 0xFF) {
        appendUtf8(out, pair(b, std::uint8_t(bytes[i + 1])));
        ++i;
      } else {
        appendUtf8(out, kReplacementChar);
      }
    } else {
      appendUtf8(out, single(b));
    }
  }
}

int codePageOfCharset(int charset) {
  switch (charset) {
    case 0: return 1252;     // ANSI
    case 2: return kCodePageSymbol;
    case 77: return 10000;   // Mac Roman
    case 78: return 932;     // Mac Shift-JIS, close enough to Windows'
    case 79: return 949;
    case 80: return 936;
    case 81: return 950;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 874;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;    // Shift-JIS
    case 129: return 949;    // Hangul
    case 134: return 936;    // GB2312 / GBK
    case 136: return 950;    // Big5
    case 161: return 1253;   // Greek
    case 162: return 1254;   // Turkish
    case 163: return 1258;   // Vietnamese
    case 177: return 1255;   // Hebrew
    case 178: return 1256;   // Arabic
    case 186: return 1257;   // Baltic
    case 204: return 1251;   // Cyrillic
    case 222: return 874;    // Thai
    case 238: return 1250;   // Central European
    case 254: return 437;    // PC 437
    case 255: return 850;    // OEM
    default: return 0;       // DEFAULT_CHARSET (1) and sets we do not carry
  }
}

char32_t nextUtf8(std::string_view s, std::size_t& i) {
  const char32_t c = nextCodePoint(s, i);
  return c == 0xFFFE || c == 0xFFFF ? kReplacementChar : c;
}

std::string decodeCodePage(std::string_view bytes, int codePage) {
  std::string out;
  out.reserve(bytes.size());
  CodePage::get(codePage).decodeAppend(bytes, out);
  return out;
}

}  // namespace tavelin
