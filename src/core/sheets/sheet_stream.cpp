#include "core/sheets/sheet_stream.h"

#include <string.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/sheets/word_list.h"
#include "core/text/text_decode.h"

namespace tavelin {

namespace {

constexpr char kCtrlZ = 26;
// Enough of the list's start to tell its byte-order mark.
constexpr std::size_t kMarkBytes = 3;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Eight bytes at a time: every piece of a list is looked through once.
bool hasByteAboveAscii(std::string_view s) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, s.data() + i, 8);
    any |= eight;
  }
  for (; i < s.size(); ++i) any |= static_cast<unsigned char>(s[i]);
  return (any & 0x8080808080808080ull) != 0;
}

}  // namespace

StudySheetStream::StudySheetStream(OnRow onRow) : onRow_(std::move(onRow)) {}

void StudySheetStream::rowsOf(std::string_view lines, bool windows1252) {
  WordListReader reader(lines, windows1252 ? WordListEncoding::Windows1252 : WordListEncoding::Utf8);
  std::string_view word;
  std::size_t columns = 0;
  while (reader.nextWord(word, columns))
    if (builder_.addWord(word, columns)) onRow_(builder_.row());
}

void StudySheetStream::add(std::string_view piece) {
  if (ended_) return;
  if (mode_ == Mode::Start) {
    held_ += piece;
    if (held_.size() >= kMarkBytes) begin();
  } else if (mode_ == Mode::Utf16) {
    held_ += piece;
  } else {
    addBytes(piece);
  }
}

void StudySheetStream::begin() {
  // In UTF-16 a line end or Ctrl-Z is a character, not a byte: the list is converted whole.
  if (startsWith(held_, "\xFF\xFE") || startsWith(held_, "\xFE\xFF")) {
    mode_ = Mode::Utf16;
    return;
  }
  const std::string start = std::move(held_);
  held_.clear();
  mode_ = Mode::Lines;
  std::string_view bytes = start;
  // The mark is told before Ctrl-Z cuts the list, as the whole list's reader does.
  utf8Marked_ = startsWith(bytes, "\xEF\xBB\xBF");
  if (utf8Marked_) bytes.remove_prefix(kMarkBytes);
  addBytes(bytes);
}

void StudySheetStream::addBytes(std::string_view piece) {
  if (piece.empty()) return;
  if (const void* z = std::memchr(piece.data(), kCtrlZ, piece.size())) {
    piece = piece.substr(0, std::size_t(static_cast<const char*>(z) - piece.data()));
    ended_ = true;
  }
  if (mode_ == Mode::Undecided) held_ += piece;
  else addLines(piece);
}

void StudySheetStream::addLines(std::string_view piece) {
  // ASCII reads alike as UTF-8 and as Windows-1252; another byte needs the whole list to tell.
  if (!utf8Marked_ && hasByteAboveAscii(piece)) {
    mode_ = Mode::Undecided;
    held_ += piece;
    return;
  }
  const void* last = ::memrchr(piece.data(), '\n', piece.size());
  if (!last) {
    held_ += piece;
    return;
  }
  const auto lastEnd = std::size_t(static_cast<const char*>(last) - piece.data());
  std::string_view lines = piece.substr(0, lastEnd + 1);
  if (!held_.empty()) {
    const std::size_t firstEnd = lines.find('\n');
    held_ += lines.substr(0, firstEnd + 1);
    rowsOf(held_, false);
    lines.remove_prefix(firstEnd + 1);
  }
  rowsOf(lines, false);
  held_.assign(piece.substr(lastEnd + 1));
}

void StudySheetStream::finish() {
  if (mode_ == Mode::Start) begin();
  if (mode_ == Mode::Utf16) {
    forEachStudySheetRow(held_, onRow_);
    held_.clear();
    return;
  }
  if (mode_ == Mode::Undecided) rowsOf(held_, !isValidUtf8(held_));
  else rowsOf(held_, false);
  held_.clear();
  if (builder_.finish()) onRow_(builder_.row());
}

}  // namespace tavelin
