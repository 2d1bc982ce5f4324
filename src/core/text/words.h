// What a word is: the run of characters a double click selects (letters,
// digits, combining marks and '_', joined by an apostrophe or hyphen between
// two of them: "don't", "laissez-faire"). A run counts as a word only when it
// holds a letter, so a sheet's row labels and other numbers are not words.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tavelin {

bool isWordCharacter(char32_t c);
// Apostrophes ' and ’, and the hyphens - ‐ ‑: part of a word only between two word characters.
bool isWordJoiner(char32_t c);
bool isLetter(char32_t c);

// A stretch of text in its own code units: bytes of UTF-8, units of UTF-16.
struct TextSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// What a double click at `index` selects: the run that holds the character
// at index or, failing that, the one that ends just before it. None when
// neither character belongs to a run.
std::optional<TextSpan> selectableRunAt(std::u16string_view text, std::size_t index);

// The words, in order (runs with a letter).
std::vector<TextSpan> wordsIn(std::u16string_view text);
std::vector<TextSpan> wordsIn(std::string_view utf8);
// The same into `out`, emptied first: a caller that counts paragraph after
// paragraph keeps one vector for all.
void wordsIn(std::string_view utf8, std::vector<TextSpan>& out);

}  // namespace tavelin
