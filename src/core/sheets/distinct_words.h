// A set of words that tells whether a word was seen before, for lists that
// leave out repeats. Built for millions of words: the words' bytes go one
// after another into one buffer and the table is flat, eight bytes a slot (a
// hash and the word's number), so an add is one probe of the table, no
// allocation of its own, and no node to free at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

class DistinctWords {
 public:
  DistinctWords();

  // Adds the word, UTF-8; true when it was not in the set yet. Words are
  // alike when their bytes are. Holds up to 2^31 words, far more than a
  // document of the editor's limits.
  bool add(std::string_view word) { return add(word, hashOf(word)); }

  // The same in steps, for a caller that looks a few words ahead: prefetch
  // asks for the place of a word to come, so that the memory is on its way
  // while the words before it are added.
  static std::uint32_t hashOf(std::string_view word);
  void prefetch(std::uint32_t hash) const { __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]); }
  bool add(std::string_view word, std::uint32_t hash);

  std::size_t size() const { return starts_.size() - 1; }

 private:
  struct Slot {
    std::uint32_t hash = 0;    // the low bits of the word's hash: where it goes in the table
    std::uint32_t number = 0;  // the word's number + 1; 0: empty
  };

  std::string_view word(std::uint32_t number) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two, at most half full
  std::string bytes_;        // the words, one after another
  std::vector<std::size_t> starts_;  // where each word starts in bytes_, and the end
};

}  // namespace tavelin
