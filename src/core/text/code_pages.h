// 8-bit code pages: Windows, DOS, Mac and ISO single-byte pages and the four East Asian
// double-byte pages, decoded to UTF-8. Used by the RTF reader for \'hh and 8-bit text, and
// by anything else that must read 8-bit text.
//
// The tables come from ICU's converters (ucnv, in icu-uc): each page is read out of its
// converter once, the first time CodePage::get asks for it, into the plain arrays below, so
// decoding a byte is one array lookup. The few places where a page reads differently from
// ICU's converter are listed, with the reason, beside the converter names in code_pages.cpp;
// code_page_tables_test holds a digest of every page's readings, recorded from the generated
// tables these replaced, so a new ICU that reads a byte differently shows there.
#pragma once

#include "core/text/text_decode.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tavelin {

constexpr int kCodePageWindowsLatin1 = 1252;
// Fonts with the symbol character set: their bytes are glyph numbers, which Windows maps to
// U+F000 + byte in the private use area (as Word and LibreOffice do).
constexpr int kCodePageSymbol = 42;
constexpr int kCodePageUtf8 = 65001;
constexpr char32_t kReplacementChar = 0xFFFD;

namespace cp_detail {
struct SingleByteTable {
  char16_t high[128];  // bytes 0x80-0xFF; U+FFFD where the page defines nothing
};
// Every pair of the four double-byte pages has its lead in 0x81-0xFE and its trail in 0x40-0xFE.
struct DoubleByteTable {
  static constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x40, kTrailLast = 0xFE;
  // U+FFFD where a pair is undefined
  char16_t values[kLeadLast - kLeadFirst + 1][kTrailLast - kTrailFirst + 1];
};
}  // namespace cp_detail

// One code page, found once and then used per byte.
class CodePage {
 public:
  // The page with this number, or Windows-1252 when we do not carry it; its tables are built
  // on the first call for it (safe from any thread) and kept for the life of the program.
  static const CodePage& get(int codePage);
  static bool isSupported(int codePage);

  int number() const { return number_; }
  bool isDoubleByte() const { return dbcs_ != nullptr; }
  // True when bytes below 0x80 read as ASCII, which holds for every page but the symbol one.
  bool asciiIsAscii() const { return number_ != kCodePageSymbol; }
  // The whole lead range counts, defined or not, so an undefined pair reads as one character.
  bool isLeadByte(std::uint8_t b) const {
    if (!dbcs_) return false;
    if (number_ == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    return b >= 0x81 && b <= 0xFE;
  }
  char32_t single(std::uint8_t b) const {
    if (number_ == kCodePageSymbol) return b < 0x20 ? b : 0xF000 + b;
    if (b < 0x80) return b;
    return sbcs_ ? sbcs_->high[b - 0x80] : kReplacementChar;
  }
  // A lead byte and its trail; U+FFFD when the page defines no character there.
  char32_t pair(std::uint8_t lead, std::uint8_t trail) const;

  // Appends the UTF-8 form of the bytes. Undefined bytes and pairs, and a lead byte at the
  // end without its trail, become U+FFFD.
  void decodeAppend(std::string_view bytes, std::string& out) const;

  CodePage(int number, const cp_detail::SingleByteTable* s, const cp_detail::DoubleByteTable* d)
      : number_(number), sbcs_(s), dbcs_(d) {}

 private:
  int number_;
  const cp_detail::SingleByteTable* sbcs_;
  const cp_detail::DoubleByteTable* dbcs_;
};

// The code page that an RTF font character set (\fcharsetN) implies, or 0 when the set says
// nothing about it (DEFAULT_CHARSET, or a set we do not know): then the document's page holds.
int codePageOfCharset(int charset);

// Reads one code point of UTF-8 at i and moves past it; a malformed or overlong sequence,
// a surrogate or a value past U+10FFFF gives U+FFFD and moves one byte. The non-characters
// U+FFFE and U+FFFF, which no text holds, read as U+FFFD too.
char32_t nextUtf8(std::string_view s, std::size_t& i);

// Whole-string convenience for other readers of 8-bit text.
std::string decodeCodePage(std::string_view bytes, int codePage);

}  // namespace tavelin
