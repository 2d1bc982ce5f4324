#include "core/text/words.h"

#include <unicode/uchar.h>

#include <array>

#include "core/text/text_decode.h"

namespace tavelin {

namespace {

// Text as code points, with the code unit where each one starts (and one
// more entry for the end), so spans found on code points map back.
struct CodePoints {
  std::vector<char32_t> cps;
  std::vector<std::size_t> at;
  std::size_t size() const { return cps.size(); }
  char32_t operator[](std::size_t i) const { return cps[i]; }
  std::size_t unitAt(std::size_t i) const { return at[i]; }
};

bool isAscii(std::string_view utf8) {
  unsigned char any = 0;
  for (const char b : utf8) any |= static_cast<unsigned char>(b);
  return any < 0x80;
}

CodePoints decode(std::u16string_view text) {
  CodePoints out;
  out.cps.reserve(text.size());
  out.at.reserve(text.size() + 1);
  for (std::size_t i = 0; i < text.size();) {
    out.at.push_back(i);
    const char16_t u = text[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out.cps.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
      i += 2;
    } else {
      out.cps.push_back(u);  // a lone surrogate stays itself and is no word character
      ++i;
    }
  }
  out.at.push_back(text.size());
  return out;
}

CodePoints decode(std::string_view utf8) {
  CodePoints out;
  out.cps.reserve(utf8.size());
  out.at.reserve(utf8.size() + 1);
  for (std::size_t i = 0; i < utf8.size();) {
    out.at.push_back(i);
    out.cps.push_back(nextCodePoint(utf8, i));
  }
  out.at.push_back(utf8.size());
  return out;
}

bool isAsciiLetter(char32_t c) { return (c | 0x20) >= U'a' && (c | 0x20) <= U'z'; }
bool isAsciiWordCharacter(char32_t c) { return isAsciiLetter(c) || (c >= U'0' && c <= U'9') || c == U'_'; }

// isWordCharacter and isLetter with ASCII, most of any text, answered in line.
inline bool wordCharacter(char32_t c) { return c < 0x80 ? isAsciiWordCharacter(c) : isWordCharacter(c); }
inline bool letter(char32_t c) { return c < 0x80 ? isAsciiLetter(c) : isLetter(c); }

// A joiner at i belongs to the run when word characters stand on both sides.
template <class Text>
bool joins(const Text& c, std::size_t i) {
  return i > 0 && i + 1 < c.size() && isWordJoiner(c[i]) && wordCharacter(c[i - 1]) && wordCharacter(c[i + 1]);
}

template <class Text>
bool inRun(const Text& c, std::size_t i) {
  return wordCharacter(c[i]) || joins(c, i);
}

template <class Text>
void words(const Text& c, std::vector<TextSpan>& out) {
  out.clear();
  for (std::size_t i = 0; i < c.size();) {
    if (!wordCharacter(c[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    bool hasLetter = false;
    for (; i < c.size() && inRun(c, i); ++i) hasLetter = hasLetter || letter(c[i]);
    if (hasLetter) out.push_back({c.unitAt(start), c.unitAt(i)});
  }
}

template <class Text>
std::vector<TextSpan> words(const Text& c) {
  std::vector<TextSpan> out;
  words(c, out);
  return out;
}

// ASCII bytes by what the word rule makes of them, for the loop below.
enum : unsigned char { kWordByte = 1, kLetterByte = 2, kJoinerByte = 4 };
const std::array<unsigned char, 128> kAsciiClasses = [] {
  std::array<unsigned char, 128> classes{};
  for (char32_t c = 0; c < 128; ++c)
    classes[c] = (isAsciiWordCharacter(c) ? kWordByte : 0) | (isAsciiLetter(c) ? kLetterByte : 0) |
                 (isWordJoiner(c) ? kJoinerByte : 0);
  return classes;
}();

// words() of ASCII text, a byte's class looked up once: inside a run the
// character before a joiner is always a word character.
void asciiWords(std::string_view t, std::vector<TextSpan>& out) {
  out.clear();
  const std::size_t n = t.size();
  const auto classOf = [&t](std::size_t i) { return kAsciiClasses[static_cast<unsigned char>(t[i])]; };
  for (std::size_t i = 0; i < n;) {
    if (!(classOf(i) & kWordByte)) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    unsigned char seen = 0;
    for (; i < n; ++i) {
      const unsigned char c = classOf(i);
      if (c & kWordByte) seen |= c;
      else if (!(c & kJoinerByte) || i + 1 >= n || !(classOf(i + 1) & kWordByte)) break;
    }
    if (seen & kLetterByte) out.push_back({start, i});
  }
}

}  // namespace

bool isWordCharacter(char32_t c) {
  // Most text is ASCII: answered without a table.
  if (c < 0x80) return isAsciiWordCharacter(c);
  switch (u_charType(UChar32(c))) {
    case U_UPPERCASE_LETTER: case U_LOWERCASE_LETTER: case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER: case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER: case U_LETTER_NUMBER: case U_OTHER_NUMBER:
    case U_NON_SPACING_MARK: case U_COMBINING_SPACING_MARK: case U_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool isWordJoiner(char32_t c) {
  return c == U'\'' || c == U'\u2019' || c == U'-' || c == U'\u2010' || c == U'\u2011';
}

bool isLetter(char32_t c) { return c < 0x80 ? isAsciiLetter(c) : u_isalpha(UChar32(c)); }

std::optional<TextSpan> selectableRunAt(std::u16string_view text, std::size_t index) {
  const CodePoints t = decode(text);
  const std::vector<char32_t>& c = t.cps;
  // The code point that starts at or holds `index`.
  std::size_t i = 0;
  while (i < c.size() && t.at[i + 1] <= index) ++i;
  if (i >= c.size() || !isWordCharacter(c[i])) {
    if (i > 0 && i - 1 < c.size() && isWordCharacter(c[i - 1])) --i;
    else return std::nullopt;
  }
  std::size_t start = i, end = i + 1;
  while (start > 0 && inRun(c, start - 1)) --start;
  while (end < c.size() && inRun(c, end)) ++end;
  return TextSpan{t.at[start], t.at[end]};
}

std::vector<TextSpan> wordsIn(std::u16string_view text) { return words(decode(text)); }
std::vector<TextSpan> wordsIn(std::string_view utf8) {
  std::vector<TextSpan> out;
  wordsIn(utf8, out);
  return out;
}

void wordsIn(std::string_view utf8, std::vector<TextSpan>& out) {
  if (isAscii(utf8)) asciiWords(utf8, out);
  else words(decode(utf8), out);
}

}  // namespace tavelin
