// Splits RTF bytes into tokens: group open and close, control words with their parameters,
// control symbols, \'hh bytes, runs of text and \bin data. It keeps no state beyond its
// position, never reads past the input, and takes linear time whatever the input holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <limits>
#include <string_view>

namespace tavelin {

// Longer names are no control word RTF defines; the word is read whole and ignored.
constexpr std::size_t kMaxControlWordLength = 32;
// A parameter is a signed 32-bit number in RTF; longer digit strings are read whole and saturate.
constexpr std::int64_t kParameterSaturation = std::int64_t(1) << 40;

enum class RtfTokenKind : std::uint8_t {
  End,
  GroupOpen,
  GroupClose,
  Word,      // \name or \nameN; `text` is the name
  Symbol,    // \ followed by one non-letter, e.g. \~ \* \{; a backslash before a line end reads '\n'
  HexByte,   // \'hh
  Text,      // a run of literal bytes; raw CR, LF and other control bytes (except tab) are dropped
  Binary,    // the data of \binN, N clamped to what is left of the input
};

std::string_view tokenKindName(RtfTokenKind kind);

struct RtfToken {
  RtfTokenKind kind = RtfTokenKind::End;
  bool hasParam = false;
  bool overlong = false;  // a Word whose name exceeded kMaxControlWordLength
  char symbol = 0;
  std::uint8_t byte = 0;
  std::int32_t param = 0;
  std::string_view text;
};

namespace rtf_detail {
enum ByteClass : std::uint8_t { kText, kOpen, kClose, kBackslash, kDropped };
constexpr std::array<ByteClass, 256> makeByteClasses() {
  std::array<ByteClass, 256> v{};
  for (int c = 0; c < 0x20; ++c) v[std::size_t(c)] = kDropped;  // raw line ends, NUL, C0
  v['\t'] = kText;
  v['{'] = kOpen;
  v['}'] = kClose;
  v['\\'] = kBackslash;
  return v;
}
inline constexpr std::array<ByteClass, 256> kByteClass = makeByteClasses();
}  // namespace rtf_detail

class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view input, std::size_t start = 0)
      : data_(input.data()), size_(input.size()), pos_(start < input.size() ? start : input.size()) {}

  std::size_t offset() const { return pos_; }
  bool atEnd() const { return pos_ >= size_; }
  // True after a \binN that asked for more bytes than were left.
  bool binaryTruncated() const { return binaryTruncated_; }

  RtfToken next() {
    using namespace rtf_detail;
    RtfToken t;
    while (pos_ < size_) {
      const auto c = std::uint8_t(data_[pos_]);
      switch (kByteClass[c]) {
        case kOpen:
          ++pos_;
          t.kind = RtfTokenKind::GroupOpen;
          return t;
        case kClose:
          ++pos_;
          t.kind = RtfTokenKind::GroupClose;
          return t;
        case kBackslash:
          if (readControl(t)) return t;
          continue;
        case kDropped:
          ++pos_;
          continue;
        default: {
          const std::size_t start = pos_;
          ++pos_;
          while (pos_ < size_ && kByteClass[std::uint8_t(data_[pos_])] == kText) ++pos_;
          t.kind = RtfTokenKind::Text;
          t.text = std::string_view(data_ + start, pos_ - start);
          return t;
        }
      }
    }
    t.kind = RtfTokenKind::End;
    return t;
  }

 private:
  static bool isLetter(std::uint8_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
  static bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
  static int hexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // Reads what follows a backslash. False when it yields no token (a malformed \'
  // escape or a backslash at the end), so the caller goes on with the next byte.
  bool readControl(RtfToken& t) {
    ++pos_;  // the backslash
    if (pos_ >= size_) return false;
    const auto c = std::uint8_t(data_[pos_]);
    if (isLetter(c)) {
      readWord(t);
      return true;
    }
    ++pos_;
    if (c == '\'') {
      // Two hex digits make a byte; a malformed escape gives nothing and leaves the
      // non-hex byte to be read as text.
      int hi = pos_ < size_ ? hexValue(std::uint8_t(data_[pos_])) : -1;
      if (hi < 0) return false;
      ++pos_;
      int lo = pos_ < size_ ? hexValue(std::uint8_t(data_[pos_])) : -1;
      if (lo < 0) return false;
      ++pos_;
      t.kind = RtfTokenKind::HexByte;
      t.byte = std::uint8_t(hi * 16 + lo);
      return true;
    }
    t.kind = RtfTokenKind::Symbol;
    t.symbol = (c == '\r') ? '\n' : char(c);
    return true;
  }

  void readWord(RtfToken& t) {
    const std::size_t start = pos_;
    while (pos_ < size_ && isLetter(std::uint8_t(data_[pos_]))) ++pos_;
    t.kind = RtfTokenKind::Word;
    t.text = std::string_view(data_ + start, pos_ - start);
    t.overlong = t.text.size() > kMaxControlWordLength;
    bool negative = false;
    if (pos_ < size_ && data_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    if (pos_ < size_ && isDigit(std::uint8_t(data_[pos_]))) {
      std::int64_t v = 0;
      while (pos_ < size_ && isDigit(std::uint8_t(data_[pos_]))) {
        if (v < kParameterSaturation) v = v * 10 + (data_[pos_] - '0');
        ++pos_;
      }
      if (negative) v = -v;
      if (v > std::numeric_limits<std::int32_t>::max()) v = std::numeric_limits<std::int32_t>::max();
      if (v < std::numeric_limits<std::int32_t>::min()) v = std::numeric_limits<std::int32_t>::min();
      t.hasParam = true;
      t.param = std::int32_t(v);
    }
    if (pos_ < size_ && data_[pos_] == ' ') ++pos_;
    if (t.text == "bin" && t.hasParam) {
      // The count is raw input bytes; it never exceeds what is there and allocates nothing.
      std::size_t want = t.param > 0 ? std::size_t(t.param) : 0;
      std::size_t left = size_ - pos_;
      if (want > left) {
        want = left;
        binaryTruncated_ = true;
      }
      t.kind = RtfTokenKind::Binary;
      t.text = std::string_view(data_ + pos_, want);
      pos_ += want;
    }
  }

  const char* data_;
  std::size_t size_;
  std::size_t pos_;
  bool binaryTruncated_ = false;
};

}  // namespace tavelin
