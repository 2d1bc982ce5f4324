/*
 * Turns a token kind into a short fixed label; the views point at string literals, so they never
 * dangle.
 */
#include "core/rtf/rtf_tokenizer.h"

namespace tavelin {

std::string_view tokenKindName(RtfTokenKind kind) {
  switch (kind) {
    case RtfTokenKind::End: return "end";
    case RtfTokenKind::GroupOpen: return "{";
    case RtfTokenKind::GroupClose: return "}";
    case RtfTokenKind::Word: return "word";
    case RtfTokenKind::Symbol: return "symbol";
    case RtfTokenKind::HexByte: return "hex";
    case RtfTokenKind::Text: return "text";
    case RtfTokenKind::Binary: return "bin";
  }
  // Reached only by a value cast from outside the enumerators.
  return "?";
}

}  // namespace tavelin
