/*
 * Converts UTF-8, UTF-16 and Windows-1252 bytes, and measures text in columns. The validity test
 * and nextCodePoint both rely on decodeMultiByte, so they agree on what is well-formed, and
 * non-ASCII output goes through appendUtf8. Malformed input does not stop a conversion: it becomes
 * U+FFFD and reading goes on. appendWordAsUtf8 joins decoding, the replacement of disruptive
 * characters and the width count in one pass.
 */
#include "core/text/text_decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tavelin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed multi-byte sequence starting at pos (text[pos] >= 0x80).
// Returns the number of bytes, or 0 when the sequence is not well-formed.
std::size_t decodeMultiByte(std::string_view text, std::size_t pos, char32_t& cp) {
  const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byteAt(pos);
  std::size_t length;
  char32_t minimum;
  // C0 and C1 could only start overlong forms and leads past F4 only values above U+10FFFF, so
  // they fail here, as does a stray continuation byte.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
    minimum = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    minimum = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - pos < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byteAt(pos + i);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // A fitting lead and continuation bytes are not enough: E0 80 80 decodes to 0, below the minimum
  // of 0x800, and ED A0 80 to the surrogate 0xD800.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Code points 0x80..0x9F of Windows-1252; the undefined bytes keep their own value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Range {
  char32_t first, last;
};

// East Asian Wide and Fullwidth: Hangul jamo, CJK, kana, Hangul syllables,
// fullwidth forms and the emoji shown in emoji style by default.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
    {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
    {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
    {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
    {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
    {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
    {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
    {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
    {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F2FF}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F900, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Marks that sit on the letter before them and characters that take no room.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF}, {0x2060, 0x2064}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
};

// Finds the first range that starts after cp, so only the one before it can hold cp; the table
// must therefore be sorted and free of overlaps. For 0x231C in kWide the search stops at {0x2329,
// 0x232A}, and the range before ends at 0x231B, so the answer is no.
template <std::size_t N>
bool inRanges(const Range (&ranges)[N], char32_t cp) {
  const Range* it = std::upper_bound(std::begin(ranges), std::end(ranges), cp,
                                     [](char32_t c, const Range& r) { return c < r.first; });
  return it != std::begin(ranges) && cp <= (it - 1)->last;
}

}  // namespace

// Surrogates and values past U+10FFFF have no UTF-8 form and are replaced first; the size of the
// value then sets the length. U+20AC takes three bytes, E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  std::size_t pos = 0;
  const std::size_t size = bytes.size();
  while (pos < size) {
    // Word lists are mostly ASCII: skip it eight bytes at a time.
    while (size - pos >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, bytes.data() + pos, 8);
      // The mask tests the top bit of all eight bytes at once, so the machine's byte order does
      // not matter.
      if (chunk & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos >= size) break;
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    const std::size_t length = decodeMultiByte(bytes, pos, cp);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

char32_t windows1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kWindows1252High[byte - 0x80];
  return byte;
}

void appendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
  for (char c : bytes) appendUtf8(out, windows1252ToCodePoint(static_cast<unsigned char>(c)));
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2 + bytes.size() / 8);
  const std::size_t units = bytes.size() / 2;
  const auto unitAt = [&](std::size_t i) -> char16_t {
    const auto b0 = static_cast<unsigned char>(bytes[2 * i]);
    const auto b1 = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? char16_t((b0 << 8) | b1) : char16_t((b1 << 8) | b0);
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t u = unitAt(i);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 &&
               unitAt(i + 1) <= 0xDFFF) {
      // The increment uses up the low surrogate, so the loop does not read it again. D83D DE00
      // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const char16_t low = unitAt(++i);
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
    } else {
      appendUtf8(out, u);  // a lone surrogate becomes U+FFFD there
    }
  }
  // An odd last byte is half a unit; it shows as one U+FFFD instead of vanishing.
  if (bytes.size() % 2 != 0) appendUtf8(out, kReplacement);
  return out;
}

// `pos` must be below text.size(), as the first byte is read unchecked. Each call moves at least
// one byte, so loops over it end. A malformed sequence costs only one byte, which keeps a good
// character behind it: C3 41 gives U+FFFD, then "A".
char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  char32_t cp;
  const std::size_t length = decodeMultiByte(text, pos, cp);
  if (length == 0) {
    ++pos;
    return kReplacement;
  }
  pos += length;
  return cp;
}

int columnWidth(char32_t cp) {
  // Both tables start at 0x300 or above, so Latin text returns without a search; control
  // characters count one column too.
  if (cp < 0x300) return 1;
  if (inRanges(kZeroWidth, cp)) return 0;
  if (cp >= 0x1100 && inRanges(kWide, cp)) return 2;
  return 1;
}

bool isDisruptive(char32_t cp) {
  if (cp < 0x20) return cp != '\t';
  // This also catches the five undefined bytes of Windows-1252, which windows1252ToCodePoint
  // passes on unchanged.
  if (cp >= 0x7F && cp <= 0x9F) return true;
  if (cp < 0x2028) return false;
  return cp == 0x2028 || cp == 0x2029 || (cp >= 0xFDD0 && cp <= 0xFDEF) || cp == 0xFFFC ||
         cp == 0xFFFE || cp == 0xFFFF;
}

// Returns the columns the word takes, not the bytes added: U+4E00 appends three bytes and counts
// two columns.
std::size_t appendWordAsUtf8(std::string& out, std::string_view bytes, bool windows1252) {
  std::size_t width = 0;
  const auto add = [&](char32_t cp) {
    // Replaced before the width is taken, so the count fits what was written.
    if (isDisruptive(cp)) cp = kReplacement;
    appendUtf8(out, cp);
    width += static_cast<std::size_t>(columnWidth(cp));
  };
  if (windows1252) {
    for (char c : bytes) add(windows1252ToCodePoint(static_cast<unsigned char>(c)));
  } else {
    std::size_t pos = 0;
    while (pos < bytes.size()) add(nextCodePoint(bytes, pos));
  }
  return width;
}

// A malformed byte counts one column, since it reads as U+FFFD.
std::size_t columnWidth(std::string_view utf8) {
  std::size_t width = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) width += static_cast<std::size_t>(columnWidth(nextCodePoint(utf8, pos)));
  return width;
}

}  // namespace tavelin
