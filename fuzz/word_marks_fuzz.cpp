// The word rule and the mark counts agree however the text comes: the words of
// UTF-8 are those of the same text in UTF-16, and a paragraph counted as its
// runs come in, in pieces cut anywhere, counts as the whole paragraph does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/rich_text.h"
#include "core/text/text_decode.h"
#include "core/sheets/word_marks.h"
#include "core/text/words.h"

using namespace tavelin;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Pieces that meet the word rule's edges: word characters of every kind,
// joiners, blanks, marks, letters beyond the basic plane.
const char* const kPieces[] = {"a",  "Z",  "9",  "_",   " ",     "'",       "\xE2\x80\x99", "-",
                               "\xE2\x80\x90", "\xE2\x80\x91", "\xC3\xA9", "\xCC\x81", "\xE4\xB8\xAD",
                               "\xF0\x9D\x90\x80", "\xF0\x9F\x98\x80", ".",  "\t", "\xC2\xA0", "0", "x"};
constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

TextColor colorOf(std::uint8_t b) {
  switch (b % 5) {
    case 0: return TextColor::autoColor();
    case 1: return TextColor::rgb(0, 0, 0);
    case 2: return TextColor::rgb(192, 192, 192);
    case 3: return TextColor::rgb(0, 0, 255);
    default: return TextColor::rgb(255, 0, 0);
  }
}

// Valid UTF-8 to UTF-16, with the UTF-8 offset of every UTF-16 unit (and of the end).
std::u16string toUtf16(std::string_view utf8, std::vector<std::size_t>& offsets) {
  std::u16string out;
  offsets.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
    if (cp >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
      offsets.push_back(i);
      offsets.push_back(i);
    } else {
      out.push_back(char16_t(cp));
      offsets.push_back(i);
    }
    i += std::size_t(n);
  }
  offsets.push_back(utf8.size());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Paragraph p;
  std::string all;
  while (in.more() && p.runs.size() < 64) {
    Run r;
    r.format.color = colorOf(in.next());
    const std::size_t length = in.next() % 24;
    for (std::size_t k = 0; k < length && in.more(); ++k) {
      const std::uint8_t b = in.next();
      if (b < 0xC0) r.text += kPieces[b % kPieceCount];
      else appendWindows1252AsUtf8(r.text, std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
    all += r.text;
    p.runs.push_back(std::move(r));
  }
  check(isValidUtf8(all));

  // The same words in either encoding.
  std::vector<std::size_t> offsets;
  const std::u16string utf16 = toUtf16(all, offsets);
  const std::vector<TextSpan> byUtf8 = wordsIn(std::string_view(all));
  const std::vector<TextSpan> byUtf16 = wordsIn(std::u16string_view(utf16));
  check(byUtf8.size() == byUtf16.size());
  for (std::size_t i = 0; i < byUtf8.size(); ++i) {
    check(offsets[byUtf16[i].start] == byUtf8[i].start);
    check(offsets[byUtf16[i].end] == byUtf8[i].end);
  }

  // Counted whole, word by word, and as the runs come in pieces cut anywhere.
  const MarkCounts whole = countMarks(p);
  check(whole.words() == std::int64_t(paragraphWords(p).size()));
  check(whole.words() == std::int64_t(byUtf8.size()));
  Input cuts(data, size);
  MarkCounter counter;
  for (const Run& r : p.runs) {
    std::string_view rest = r.text;
    while (!rest.empty()) {
      std::size_t cut = 1 + cuts.next() % rest.size();
      while (cut < rest.size() && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) ++cut;
      counter.add(rest.substr(0, cut), r.format.color);
      rest.remove_prefix(cut);
    }
  }
  check(counter.finish() == whole);
  // The counter starts afresh on the next paragraph.
  counter.add("word", TextColor::rgb(0, 0, 0));
  check(counter.finish()[WordMark::Unmarked] == 1);
  return 0;
}
