/*
 * Maps a kind to its fixed label; the views refer to string literals, so they stay valid for the
 * whole run.
 */
#include "core/rtf/dropped_content.h"

namespace tavelin {

std::string_view droppedKindName(DroppedKind kind) {
  switch (kind) {
    case DroppedKind::Pictures: return "pictures";
    case DroppedKind::Objects: return "objects";
    case DroppedKind::Shapes: return "shapes";
    case DroppedKind::Tables: return "tables";
    case DroppedKind::HeadersFooters: return "headers-footers";
    case DroppedKind::Footnotes: return "footnotes";
    case DroppedKind::Endnotes: return "endnotes";
    case DroppedKind::Links: return "links";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

}  // namespace tavelin
