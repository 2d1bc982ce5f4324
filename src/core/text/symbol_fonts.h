// The Symbol and Wingdings faces: their glyph numbers read as the Unicode characters
// they draw, where Unicode has one, so a bullet or a Greek letter shows in any face
// instead of as a private-use code that only the symbol font can draw.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavelin {

enum class SymbolFace : std::uint8_t { None, Symbol, Wingdings };

// The face whose glyphs we know by its name (case aside): "Symbol" or "Wingdings";
// None for any other, "Wingdings 2" and "Webdings" too.
SymbolFace symbolFaceNamed(std::string_view name);

// The character that glyph `glyph` of `face` draws, or 0 when Unicode has none for it
// (or the face is None): then the caller keeps the private-use code U+F000 + glyph.
char32_t symbolFaceChar(SymbolFace face, std::uint8_t glyph);

}  // namespace tavelin
