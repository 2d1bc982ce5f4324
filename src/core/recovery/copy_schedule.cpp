/*
 * Remembers the first and the latest uncopied change; the earlier of their two deadlines decides.
 */
#include "core/recovery/copy_schedule.h"

#include <algorithm>

namespace tavelin {

void CopySchedule::changed(std::int64_t nowMs) {
  if (!first_) first_ = nowMs;
  last_ = nowMs;
}

void CopySchedule::taken() { first_.reset(); }

std::optional<std::int64_t> CopySchedule::dueAt() const {
  if (!first_) return std::nullopt;
  // With changes at 0 and 29000, the quiet time would end at 31000, but the first change sets
  // 30000.
  return std::min(last_ + kIdleMs, *first_ + kLongestMs);
}

}  // namespace tavelin
