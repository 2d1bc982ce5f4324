// Whole numbers typed by the user, read the way the size box always has:
// leading spaces, an optional sign, decimal digits, or hexadecimal after
// "$", "x" or "0x". Anything else, trailing characters and "" included, fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelin {

std::optional<std::int32_t> parseWholeNumber(std::string_view text);

}  // namespace tavelin
