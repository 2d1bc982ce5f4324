// When the next recovery copy is due: a short while after the last change, and
// never much later than the first change that no copy holds yet, however
// steadily the learner works.
#pragma once

#include <cstdint>
#include <optional>

namespace tavelin {

class CopySchedule {
 public:
  static constexpr std::int64_t kIdleMs = 2000;      // quiet time after the last change
  static constexpr std::int64_t kLongestMs = 30000;  // the longest a change waits during steady work

  // A change at `nowMs` that no copy holds yet.
  void changed(std::int64_t nowMs);
  // A copy took everything changed so far; later changes wait for the next one.
  void taken();
  // Nothing is to be kept any more (the document was saved or dropped).
  void clear() { taken(); }
  // When the next copy should be taken, or nothing when every change is in one.
  std::optional<std::int64_t> dueAt() const;

 private:
  std::optional<std::int64_t> first_;  // the oldest change no copy holds
  std::int64_t last_ = 0;
};

}  // namespace tavelin
