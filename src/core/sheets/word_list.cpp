/*
 * Splits the bytes of a word list into lines or decoded words, one per call. The constructor
 * settles the text once: UTF-16 converted, cut at Ctrl-Z, byte-order mark dropped. nextLine and
 * nextWord then both take lines off its front through nextRawLine, so they share one position. A
 * printable ASCII word is returned as a view of the text; another is decoded into a buffer, which
 * is when an undecided encoding gets settled.
 */
#include "core/sheets/word_list.h"

#include <cstdint>
#include <cstring>

#include "core/rtf/rtf_reader.h"
#include "core/text/text_decode.h"

namespace tavelin {

namespace {

constexpr char kCtrlZ = 26;

// Where char is signed, bytes from 128 up would compare as negative without the cast and be
// trimmed.
bool isTrimmedByte(char c) { return static_cast<unsigned char>(c) <= 32; }

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// High bit of each byte that is not printable ASCII (below 32, DEL, or 128 up).
std::uint64_t unprintableBytes(std::uint64_t x) {
  // A byte below 32 borrows from the one above it, so 0x1F followed by 0x20 flags both. A borrow
  // starts only at a byte that is itself flagged, so testing the result against zero is exact.
  const std::uint64_t below32 = (x - 0x20 * kOnes) & ~x;
  const std::uint64_t del = x ^ (0x7F * kOnes);
  return (x | below32 | ((del - kOnes) & ~del)) & kHighBits;
}

// Printable ASCII passes through a word unchanged; most words are nothing else,
// so they are checked eight bytes at a time.
bool isPrintableAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t bad = 0;
  std::uint64_t x;
  for (; n >= 8; p += 8, n -= 8) {
    std::memcpy(&x, p, 8);
    bad |= unprintableBytes(x);
  }
  if (n > 0) {
    x = 0x20 * kOnes;
    // The last eight bytes are loaded again, overlapping checked ones: of 11 bytes, 0 to 7 and
    // then 3 to 10. Shorter text is pieced together from 4, 2 and 1 bytes, with blanks, which pass
    // the test, as filler.
    if (s.size() >= 8) {
      std::memcpy(&x, s.data() + s.size() - 8, 8);
    } else {
      std::uint32_t four = 0x20202020u;
      std::uint16_t two = 0x2020;
      std::uint8_t one = 0x20;
      if (n & 4) std::memcpy(&four, p, 4);
      if (n & 2) std::memcpy(&two, p + (n & 4), 2);
      if (n & 1) std::memcpy(&one, p + (n & 6), 1);
      x = four | (std::uint64_t(two) << 32) | (std::uint64_t(one) << 48) | (0x20ull << 56);
    }
    bad |= unprintableBytes(x);
  }
  return bad == 0;
}

void removeCarriageReturns(std::string_view text, std::string& out) {
  out.clear();
  for (char c : text) {
    if (c != '\r') out += c;
  }
}

bool startsWith(std::string_view s, const char* prefix, std::size_t n) {
  return s.size() >= n && std::memcmp(s.data(), prefix, n) == 0;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isTrimmedByte(text[begin])) ++begin;
  while (end > begin && isTrimmedByte(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

WordListReader::WordListReader(std::string_view fileBytes) {
  std::string_view source = fileBytes;
  if (startsWith(fileBytes, "\xFF\xFE", 2) || startsWith(fileBytes, "\xFE\xFF", 2)) {
    // Line ends and Ctrl-Z are characters, not bytes, in UTF-16: convert first.
    const bool bigEndian = fileBytes[0] == '\xFE';
    utf8FromUtf16_ = utf16ToUtf8(fileBytes.substr(2), bigEndian);
    // The views now point into this reader's own string, so a memberwise copy would point into the
    // wrong object.
    source = utf8FromUtf16_;
    encoding_ = bigEndian ? WordListEncoding::Utf16BE : WordListEncoding::Utf16LE;
    encodingKnown_ = true;
  }
  if (const void* end = source.empty() ? nullptr : std::memchr(source.data(), kCtrlZ, source.size())) {
    source = source.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - source.data()));
  }
  if (!encodingKnown_ && startsWith(source, "\xEF\xBB\xBF", 3)) {
    source.remove_prefix(3);
    encoding_ = WordListEncoding::Utf8;
    encodingKnown_ = true;
  }
  text_ = source;
  size_ = source.size();
  // Stays whole while text_ shrinks, so the encoding does not depend on how far reading has come.
  decodable_ = source;
}

// The encoding must come from the caller: a part holding only ASCII would pass as UTF-8 even in a
// Windows-1252 list.
WordListReader::WordListReader(std::string_view part, WordListEncoding encoding)
    : text_(part), size_(part.size()), decodable_(part), encoding_(encoding), encodingKnown_(true) {}

void WordListReader::decideEncoding() {
  encoding_ = isValidUtf8(decodable_) ? WordListEncoding::Utf8 : WordListEncoding::Windows1252;
  encodingKnown_ = true;
}

WordListEncoding WordListReader::encoding() {
  if (!encodingKnown_) decideEncoding();
  return encoding_;
}

bool WordListReader::nextRawLine(std::string_view& line) {
  if (text_.empty()) {
    line = {};
    return false;
  }
  const void* lf = std::memchr(text_.data(), '\n', text_.size());
  if (lf) {
    const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data());
    line = text_.substr(0, length);
    // Skips the LF too: "a\n" leaves nothing and so gives one line, while "a\n\nb" gives "a", an
    // empty line and "b".
    text_.remove_prefix(length + 1);
  } else {
    line = text_;
    text_ = {};
  }
  return true;
}

bool WordListReader::nextLine(std::string_view& line) {
  if (!nextRawLine(line)) return false;
  // The CR of CR LF and a lone CR alike leave the line.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (std::memchr(line.data(), '\r', line.size())) {
    removeCarriageReturns(line, line_);
    line = line_;
  }
  return true;
}

bool WordListReader::nextWord(std::string_view& word, std::size_t& columns) {
  std::string_view line;
  if (!nextRawLine(line)) {
    word = {};
    columns = 0;
    return false;
  }
  // Trimming first is the same as dropping the CRs first, as long as the CRs
  // inside the word go too: a CR is one of the bytes trimming removes.
  std::string_view raw = trimmed(line);
  // An empty line passes here as well, giving an empty word of 0 columns and true.
  if (isPrintableAscii(raw)) {
    word = raw;
    columns = raw.size();
    return true;
  }
  if (std::memchr(raw.data(), '\r', raw.size())) {
    removeCarriageReturns(raw, line_);
    raw = line_;
  }
  word_.clear();
  columns = appendWordAsUtf8(word_, raw, encoding() == WordListEncoding::Windows1252);
  word = word_;
  return true;
}

bool isWordListContent(std::string_view fileBytes) {
  if (opensAsRtf(fileBytes)) return false;
  WordListReader reader(fileBytes);
  std::string_view line;
  for (int i = 0; i < 2; ++i) {
    // The result can be ignored because a missing line is set to empty.
    reader.nextLine(line);
    if (trimmed(line).find(' ') != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace tavelin
