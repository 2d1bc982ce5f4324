/*
 * Finds words by linear probing from their hash, comparing bytes only where the stored hashes
 * agree. A new word's bytes are appended to one buffer, and its slot keeps the number whose
 * offsets give them back.
 */
#include "core/sheets/distinct_words.h"

#include <functional>

namespace tavelin {

namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

DistinctWords::DistinctWords() : slots_(kFirstSlots), starts_{0} {}

std::string_view DistinctWords::word(std::uint32_t number) const {
  return std::string_view(bytes_).substr(starts_[number], starts_[number + 1] - starts_[number]);
}

void DistinctWords::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.number == 0) continue;
    // The stored hash places the slot anew; old entries are already distinct, so no bytes are
    // compared.
    std::size_t i = s.hash & mask;
    while (slots_[i].number != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

std::uint32_t DistinctWords::hashOf(std::string_view word) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>()(word));
}

bool DistinctWords::add(std::string_view text, std::uint32_t hash) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  for (; slots_[i].number != 0; i = (i + 1) & mask) {
    if (slots_[i].hash == hash && word(slots_[i].number - 1) == text) return false;
  }
  slots_[i] = {hash, static_cast<std::uint32_t>(size() + 1)};
  bytes_ += text;
  starts_.push_back(bytes_.size());
  // The 513th word gives 1026 > 1024 and doubles the table; a probe ends only at an empty slot, so
  // some must remain.
  if (size() * 2 > slots_.size()) grow();
  return true;
}

}  // namespace tavelin
