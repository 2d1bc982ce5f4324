// The document model shared by the RTF reader and writer and the editor bridge:
// paragraphs of runs, each run with one character format. UTF-8 text throughout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

// A colour in the editor's 0x00BBGGRR form (red in the low byte).
using ColorRef = std::uint32_t;

constexpr ColorRef clBlack = 0x000000;
constexpr ColorRef clSilver = 0xC0C0C0;
constexpr ColorRef clBlue = 0xFF0000;
// Automatic colour: the text follows the window-text colour and has none of its own.
constexpr ColorRef clWindowText = 0x80000008;
// What the colour box reports when it has no entry selected.
constexpr ColorRef clNoColor = 0xFF000000;

constexpr ColorRef rgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}
constexpr std::uint8_t redOf(ColorRef c) { return std::uint8_t(c & 0xFF); }
constexpr std::uint8_t greenOf(ColorRef c) { return std::uint8_t((c >> 8) & 0xFF); }
constexpr std::uint8_t blueOf(ColorRef c) { return std::uint8_t((c >> 16) & 0xFF); }
constexpr bool isExplicitColor(ColorRef c) { return (c & 0xFF000000u) == 0; }

// Explicit black and automatic colour are different values: only explicit
// colours take part in the marking cycle, so both must survive a save.
struct TextColor {
  bool automatic = true;
  std::uint8_t r = 0, g = 0, b = 0;

  static TextColor autoColor() { return {}; }
  static TextColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {false, r, g, b}; }
  static TextColor fromRef(ColorRef c) {
    if (!isExplicitColor(c)) return autoColor();
    return rgb(redOf(c), greenOf(c), blueOf(c));
  }
  ColorRef ref() const { return automatic ? clWindowText : rgbColor(r, g, b); }
  bool operator==(const TextColor& o) const {
    return automatic == o.automatic && (automatic || (r == o.r && g == o.g && b == o.b));
  }
};

struct CharFormat {
  std::string fontName;     // face name, UTF-8; empty when the source named none
  int charset = 0;          // the face's character set (RTF \fcharset), kept for the writer
  int halfPoints = 24;      // size in half points, as RTF's \fs
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  TextColor color;

  bool operator==(const CharFormat&) const = default;
};

enum class Alignment { Left, Right, Center, Justify };

// Run text may hold '\t' (a tab) and '\n' (a line break inside the paragraph).
struct Run {
  std::string text;
  CharFormat format;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  Alignment alignment = Alignment::Left;
  std::vector<Run> runs;
  bool operator==(const Paragraph&) const = default;
};

// A document has at least one paragraph; paragraphs are separated, not
// terminated, so "a\par b" is two paragraphs and "a\par" is "a" and an empty one.
struct Document {
  std::vector<Paragraph> paragraphs{Paragraph{}};
  bool operator==(const Document&) const = default;
};

}  // namespace tavelin

namespace tavelin {
// The same document with empty runs dropped and neighbouring runs of one
// format merged: two documents that show the same are then equal.
Document normalized(const Document& doc);
// The plain text: paragraphs joined by '\n' (line breaks inside a paragraph also read '\n').
std::string plainText(const Document& doc);
// Appends run text as the editor shows it: a line break ('\n') becomes `lineBreak`, and a
// character that a paragraph cannot hold becomes U+FFFD, so that something shows where it
// was: '\r', U+2029, U+FDD0 and U+FDD1 would end the paragraph or mark a frame, and U+2028
// would read back as a line break.
void appendShownText(std::string& out, std::string_view text, std::string_view lineBreak);
}  // namespace tavelin
