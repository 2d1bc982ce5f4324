/*
 * Splits a word list held in memory into lines and words and turns each word into UTF-8. The
 * constructor cuts the text at Ctrl-Z and takes the encoding from a byte-order mark if there is
 * one; nextLine then cuts lines off the front of text_, and nextWord trims and converts them.
 * Without a mark the encoding stays open until it is needed, and is then judged on the whole text
 * kept in decodable_, not on the unread rest. Lines and words are views into the caller's bytes or
 * the reader's buffers, so those bytes must outlive them.
 */
#include "core/word_list.h"

#include <cstring>

#include "core/text_decode.h"

namespace tavelin {

namespace {

constexpr char kCtrlZ = 26;

// Without the cast, a byte from 0x80 up would be negative where char is signed, and would be
// trimmed as a blank.
bool isTrimmedByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Printable ASCII and tab pass through a word unchanged.
bool isPlainByte(unsigned char b) { return b < 0x20 ? b == '\t' : b < 0x7F; }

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
    source = utf8FromUtf16_;
    encoding_ = bigEndian ? WordListEncoding::Utf16BE : WordListEncoding::Utf16LE;
    encodingKnown_ = true;
  }
  // The empty check comes first because an empty view may hold a null pointer, which memchr must
  // not get.
  if (const void* end = source.empty() ? nullptr : std::memchr(source.data(), kCtrlZ, source.size())) {
    source = source.substr(0, static_cast<std::size_t>(static_cast<const char*>(end) - source.data()));
  }
  // After UTF-16 this is skipped: the mark is already gone, and the encoding must stay as found.
  if (!encodingKnown_ && startsWith(source, "\xEF\xBB\xBF", 3)) {
    source.remove_prefix(3);
    encoding_ = WordListEncoding::Utf8;
    encodingKnown_ = true;
  }
  text_ = source;
  decodable_ = source;
}

void WordListReader::decideEncoding() {
  encoding_ = isValidUtf8(decodable_) ? WordListEncoding::Utf8 : WordListEncoding::Windows1252;
  encodingKnown_ = true;
}

WordListEncoding WordListReader::encoding() {
  if (!encodingKnown_) decideEncoding();
  return encoding_;
}

bool WordListReader::nextLine(std::string_view& line) {
  // Text that ends in a line feed gives no extra empty line: "a\n" is one line, "\n" is one empty
  // line.
  if (text_.empty()) {
    line = {};
    return false;
  }
  const void* lf = std::memchr(text_.data(), '\n', text_.size());
  if (lf) {
    const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data());
    line = text_.substr(0, length);
    text_.remove_prefix(length + 1);
  } else {
    line = text_;
    text_ = {};
  }
  // The CR of CR LF and a lone CR alike leave the line.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Only a CR inside the line costs a copy: "a\rb" becomes "ab" in line_, which the next such line
  // overwrites.
  if (std::memchr(line.data(), '\r', line.size())) {
    line_.clear();
    for (char c : line) {
      if (c != '\r') line_ += c;
    }
    line = line_;
  }
  return true;
}

bool WordListReader::nextWord(std::string_view& word, std::size_t& columns) {
  std::string_view line;
  if (!nextLine(line)) {
    word = {};
    columns = 0;
    return false;
  }
  const std::string_view raw = trimmed(line);
  bool plain = true;
  for (char c : raw) {
    if (!isPlainByte(static_cast<unsigned char>(c))) {
      plain = false;
      break;
    }
  }
  if (plain) {
    word = raw;
    columns = raw.size();
    return true;
  }

  word_.clear();
  const std::size_t width =
      appendWordAsUtf8(word_, raw, encoding() == WordListEncoding::Windows1252);
  word = word_;
  columns = width;
  return true;
}

bool isWordListContent(std::string_view fileBytes) {
  WordListReader reader(fileBytes);
  std::string_view line;
  // At the end of the text nextLine sets an empty line, so an empty or one-line file is judged by
  // what it has.
  for (int i = 0; i < 2; ++i) {
    reader.nextLine(line);
    if (trimmed(line).find(' ') != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace tavelin
