/*
 * Reads the text in one pass from left to right: blanks, sign and base prefix each move the index
 * on, and the digit loop must then use up all that is left.
 */
#include "core/text/int_text.h"

namespace tavelin {

std::optional<std::int32_t> parseWholeNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16, ++i;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    base = 16, ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16, i += 2;
  }
  if (i == s.size()) return std::nullopt;
  std::int64_t value = 0;
  // A negative number may reach one past the positive limit.
  const std::int64_t limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 2147483648LL : 2147483647LL);
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    value = value * base + d;
    // Testing after each digit keeps the 64-bit value from overflowing, however long the input: it
    // reaches at most 0xFFFFFFFF * 16 + 15 before the return.
    if (value > limit) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1.
    std::int32_t v = std::int32_t(std::uint32_t(value));
    // Negating as unsigned wraps, so -$FFFFFFFF gives 1 and -$80000000 stays -2147483648.
    return negative ? std::int32_t(0u - std::uint32_t(v)) : v;
  }
  return std::int32_t(negative ? -value : value);
}

}  // namespace tavelin
