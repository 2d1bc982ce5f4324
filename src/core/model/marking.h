// The double-click marking rules: when two releases count as one quick
// double click, and which colour a word takes next.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/rich_text.h"

namespace tavelin {

// Two releases at most this far apart mark the selected word.
constexpr std::uint32_t kMarkIntervalMs = 500;

// Unsigned 32-bit difference, so a pair of releases across the tick counter's
// wrap-around is measured correctly.
constexpr bool isQuickRelease(std::uint32_t previousTick, std::uint32_t nowTick) {
  return std::uint32_t(nowTick - previousTick) <= kMarkIntervalMs;
}

// black -> silver -> blue -> black, on exact values only; any other colour,
// automatic colour included, is not part of the cycle.
constexpr std::optional<ColorRef> nextMarkColor(ColorRef current) {
  switch (current) {
    case clBlack: return clSilver;
    case clSilver: return clBlue;
    case clBlue: return clBlack;
    default: return std::nullopt;
  }
}

}  // namespace tavelin
