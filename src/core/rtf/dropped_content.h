// What an RTF file holds that the document model does not keep, counted by kind as the
// reader meets it, so that a save over the file can say what it would remove.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavelin {

enum class DroppedKind : std::uint8_t { Pictures, Objects, Shapes, Tables, HeadersFooters, Links, Footnotes, Endnotes };
constexpr std::size_t kDroppedKinds = 8;

struct DroppedContent {
  std::array<std::size_t, kDroppedKinds> counts{};

  std::size_t& operator[](DroppedKind kind) { return counts[std::size_t(kind)]; }
  std::size_t operator[](DroppedKind kind) const { return counts[std::size_t(kind)]; }
  bool any() const {
    for (std::size_t n : counts)
      if (n) return true;
    return false;
  }
  bool operator==(const DroppedContent&) const = default;
};

// The kinds in the order they are told.
constexpr std::array<DroppedKind, kDroppedKinds> kDroppedKindOrder = {
    DroppedKind::Pictures,       DroppedKind::Objects,   DroppedKind::Shapes,   DroppedKind::Tables,
    DroppedKind::HeadersFooters, DroppedKind::Footnotes, DroppedKind::Endnotes, DroppedKind::Links};

// The kind's name where a program prints the counts: "pictures", "objects", "shapes",
// "tables", "headers-footers", "footnotes", "endnotes", "links".
std::string_view droppedKindName(DroppedKind kind);

}  // namespace tavelin
