// The document model shared by the RTF reader and writer and the editor bridge:
// paragraphs of runs, each run with one character format. UTF-8 text throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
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

// A face name, UTF-8, shared by every format that names it: a document has a
// few faces and millions of runs, and each run's format holds one pointer, not
// a copy of the name. Reads like the std::string it holds.
class FontName {
 public:
  FontName() = default;
  explicit FontName(std::string_view name);
  FontName(const FontName& other) noexcept;
  FontName(FontName&& other) noexcept : shared_(other.shared_) { other.shared_ = nullptr; }
  FontName& operator=(const FontName& other) noexcept;
  FontName& operator=(FontName&& other) noexcept;
  FontName& operator=(std::string_view name);
  ~FontName();

  const std::string& str() const;
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  bool empty() const { return str().empty(); }
  std::size_t size() const { return str().size(); }
  void clear() { *this = FontName(); }

  friend bool operator==(const FontName& a, const FontName& b) {
    return a.shared_ == b.shared_ || a.str() == b.str();
  }
  friend bool operator==(const FontName& a, std::string_view b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& os, const FontName& name);

 private:
  struct Shared;
  Shared* shared_ = nullptr;  // null for the empty name
};

struct CharFormat {
  FontName fontName;        // face name, UTF-8; empty when the source named none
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

// Takes a document in order as it is read, so that a reader can fill the
// editor's document without the whole model in between.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // The next run of the current paragraph; a run may be empty.
  virtual void run(std::string&& text, const CharFormat& format) = 0;
  // Ends the current paragraph; the last paragraph of a document is ended too.
  virtual void endParagraph(Alignment alignment) = 0;
  // How far into its input the reader has come, in bytes: told before each run
  // and paragraph end, for a sink that shows progress.
  virtual void reached(std::size_t /*inputOffset*/) {}
};

// Collects what a sink takes into a Document. Paragraphs and runs grow in
// pieces that are joined at the end, so a paragraph of millions of runs never
// needs its old and its doubled array at once.
class DocumentBuilder : public DocumentSink {
 public:
  DocumentBuilder();
  ~DocumentBuilder() override;
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  void run(std::string&& text, const CharFormat& format) override;
  void endParagraph(Alignment alignment) override;
  // The document so far; a paragraph that was not ended is dropped.
  Document take();

 private:
  struct Pieces;
  std::unique_ptr<Pieces> pieces_;
};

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
