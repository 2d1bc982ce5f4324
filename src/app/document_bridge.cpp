#include "app/document_bridge.h"

#include "core/text_decode.h"

#include <QBrush>
#include <QColor>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace tavelin {

namespace {

// U+2028, a line break inside a block; the model spells it '\n'.
constexpr char kLineSeparatorUtf8[] = "\xE2\x80\xA8";
// U+2029, what QTextCursor::insertText takes for the end of a block.
constexpr char kParagraphSeparatorUtf8[] = "\xE2\x80\xA9";

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

// Default text size when neither the format nor the document's font has one in points.
constexpr qreal kFallbackPointSize = 12.0;
// Qt's logical resolution: what a pixel size means in points on the editor's screen.
constexpr qreal kPointsPerPixel = 72.0 / 96.0;

// Appends model text as a block holds it: a line break becomes U+2028.
void appendBlockText(std::string& out, std::string_view text) { appendShownText(out, text, kLineSeparatorUtf8); }

// Appends block text as the model holds it: U+2028 reads '\n', frame marks go.
// A lone surrogate reads as U+FFFD. (Images are whole fragments, left out by
// the caller; a U+FFFC of plain text stays.)
void appendModelText(std::string& out, QStringView text) {
  const char16_t* s = text.utf16();
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (c < 0x80) {
      out += char(c);
    } else if (c == kLineSeparator || c == kParagraphSeparator) {
      out += '\n';
    } else if (c == kFrameStart || c == kFrameEnd) {
      // nothing behind these in the model
    } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
      appendUtf8(out, QChar::surrogateToUcs4(c, s[i + 1]));
      ++i;
    } else if (QChar::isSurrogate(c)) {
      appendUtf8(out, 0xFFFD);
    } else {
      appendUtf8(out, c);
    }
  }
}

// Reads a block's fragments into the paragraph as runs; text holds the block's
// raw text from its start on.
template <class FormatOf>
void readBlock(Paragraph& p, const QTextBlock& block, QStringView text, FormatOf&& formatOf) {
  p.alignment = alignmentFromQt(block.blockFormat().alignment());
  qsizetype at = 0;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.isValid()) continue;
    const QStringView piece = text.mid(at, frag.length());
    at += frag.length();
    // An image or other object (a U+FFFC of its own): the model has nothing for it.
    if (piece.size() == 1 && piece[0] == QChar::ObjectReplacementCharacter &&
        frag.charFormat().objectType() != QTextFormat::NoObject)
      continue;
    const CharFormat& f = formatOf(frag);
    const bool extend = !p.runs.empty() && p.runs.back().format == f;
    Run& run = extend ? p.runs.back() : p.runs.emplace_back(Run{{}, f});
    appendModelText(run.text, piece);
    if (run.text.empty()) p.runs.pop_back();
  }
}

QString qtString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Leaves the document without undo history while it is filled: a loaded
// document is not an edit, and recording every insert costs time and memory.
class UndoSuspended {
 public:
  explicit UndoSuspended(QTextDocument& doc) : doc_(doc), was_(doc.isUndoRedoEnabled()) {
    doc_.setUndoRedoEnabled(false);
  }
  ~UndoSuspended() { doc_.setUndoRedoEnabled(was_); }
  UndoSuspended(const UndoSuspended&) = delete;
  UndoSuspended& operator=(const UndoSuspended&) = delete;

 private:
  QTextDocument& doc_;
  bool was_;
};

struct CharFormatHash {
  size_t operator()(const CharFormat& f) const {
    size_t h = std::hash<std::string>()(f.fontName);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(size_t(f.charset));
    mix(size_t(f.halfPoints));
    mix(size_t(f.bold) | size_t(f.italic) << 1 | size_t(f.underline) << 2 | size_t(f.strike) << 3);
    mix(f.color.automatic ? size_t(1) << 32 : size_t(f.color.ref()));
    return h;
  }
};

// Runs share few formats; converting each once keeps the fill to the inserts
// themselves, and a reused QTextCharFormat keeps its cached hash.
class QtFormatCache {
 public:
  const QTextCharFormat& get(const CharFormat& f) {
    if (last_ != entries_.end() && last_->first == f) return last_->second;
    last_ = entries_.find(f);
    if (last_ == entries_.end()) last_ = entries_.emplace(f, toQt(f)).first;
    return last_->second;
  }

 private:
  std::unordered_map<CharFormat, QTextCharFormat, CharFormatHash> entries_;
  std::unordered_map<CharFormat, QTextCharFormat, CharFormatHash>::iterator last_ = entries_.end();
};

bool hasText(const Paragraph& p, const Run** first) {
  for (const Run& r : p.runs) {
    if (!r.text.empty()) {
      *first = &r;
      return true;
    }
  }
  return false;
}

qreal pointSizeOf(const QTextCharFormat& f, const QFont& documentDefaultFont) {
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0) return f.fontPointSize();
  if (f.hasProperty(QTextFormat::FontPixelSize) && f.intProperty(QTextFormat::FontPixelSize) > 0)
    return f.intProperty(QTextFormat::FontPixelSize) * kPointsPerPixel;
  if (documentDefaultFont.pointSizeF() > 0) return documentDefaultFont.pointSizeF();
  if (documentDefaultFont.pixelSize() > 0) return documentDefaultFont.pixelSize() * kPointsPerPixel;
  return kFallbackPointSize;
}

std::string faceOf(const QTextCharFormat& f) {
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first().toStdString();
  }
  // Formats from older streams name a single family.
  if (f.hasProperty(QTextFormat::OldFontFamily))
    return f.stringProperty(QTextFormat::OldFontFamily).toStdString();
  return {};
}

bool underlineOf(const QTextCharFormat& f, const QFont& documentDefaultFont) {
  if (f.hasProperty(QTextFormat::TextUnderlineStyle))
    return f.underlineStyle() != QTextCharFormat::NoUnderline;
  if (f.hasProperty(QTextFormat::FontUnderline)) return f.boolProperty(QTextFormat::FontUnderline);
  return documentDefaultFont.underline();
}

}  // namespace

QTextCharFormat toQt(const CharFormat& format) {
  QTextCharFormat f;
  if (!format.fontName.empty()) f.setFontFamilies(QStringList{qtString(format.fontName)});
  // Qt has no size of zero; such a run shows in the document's size.
  if (format.halfPoints > 0) f.setFontPointSize(format.halfPoints / 2.0);
  f.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(format.italic);
  f.setFontUnderline(format.underline);
  f.setFontStrikeOut(format.strike);
  if (!format.color.automatic)
    f.setForeground(QBrush(QColor(format.color.r, format.color.g, format.color.b)));
  if (format.charset != 0) f.setProperty(CharsetProperty, format.charset);
  return f;
}

CharFormat fromQt(const QTextCharFormat& format, const QFont& documentDefaultFont) {
  CharFormat c;
  c.fontName = faceOf(format);
  if (format.hasProperty(CharsetProperty)) c.charset = format.intProperty(CharsetProperty);
  c.halfPoints = std::max(1, int(std::lround(pointSizeOf(format, documentDefaultFont) * 2.0)));
  const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight()
                                                                  : documentDefaultFont.weight();
  c.bold = weight >= QFont::DemiBold;
  c.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic()
                                                         : documentDefaultFont.italic();
  c.underline = underlineOf(format, documentDefaultFont);
  c.strike = format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut()
                                                            : documentDefaultFont.strikeOut();
  if (format.hasProperty(QTextFormat::ForegroundBrush)) {
    const QBrush brush = format.foreground();
    if (brush.style() != Qt::NoBrush) {
      const QColor rgb = brush.color().toRgb();
      c.color = TextColor::rgb(std::uint8_t(rgb.red()), std::uint8_t(rgb.green()),
                               std::uint8_t(rgb.blue()));
    }
  }
  return c;
}

QTextBlockFormat toQt(Alignment alignment) {
  QTextBlockFormat f;
  switch (alignment) {
    case Alignment::Left: f.setAlignment(Qt::AlignLeft); break;
    case Alignment::Right: f.setAlignment(Qt::AlignRight); break;
    case Alignment::Center: f.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Justify: f.setAlignment(Qt::AlignJustify); break;
  }
  return f;
}

Alignment alignmentFromQt(Qt::Alignment alignment) {
  if (alignment & Qt::AlignJustify) return Alignment::Justify;
  if (alignment & Qt::AlignHCenter) return Alignment::Center;
  if (alignment & Qt::AlignRight) return Alignment::Right;
  return Alignment::Left;
}

void fillTextDocument(QTextDocument& out, const Document& doc) {
  UndoSuspended noUndo(out);
  out.clear();
  const QTextBlockFormat blockFormats[] = {toQt(Alignment::Left), toQt(Alignment::Right),
                                           toQt(Alignment::Center), toQt(Alignment::Justify)};
  QtFormatCache formats;
  // An empty paragraph types in the format that was in effect before it, as
  // after \par in RTF.
  QTextCharFormat current;
  std::string text;

  QTextCursor cursor(&out);
  cursor.beginEditBlock();
  bool firstBlock = true;
  for (const Paragraph& p : doc.paragraphs) {
    const Run* firstRun = nullptr;
    const QTextCharFormat blockCharFormat = hasText(p, &firstRun) ? formats.get(firstRun->format)
                                                                  : current;
    const QTextBlockFormat& blockFormat = blockFormats[static_cast<int>(p.alignment)];
    if (firstBlock) {
      cursor.setBlockFormat(blockFormat);
      cursor.setBlockCharFormat(blockCharFormat);
      firstBlock = false;
    } else {
      cursor.insertBlock(blockFormat, blockCharFormat);
    }
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      text.clear();
      appendBlockText(text, r.text);
      if (text.empty()) continue;
      const QTextCharFormat& f = formats.get(r.format);
      cursor.insertText(qtString(text), f);
      current = f;
    }
  }
  cursor.endEditBlock();
}

Document documentFromText(const QTextDocument& doc) {
  Document out;
  out.paragraphs.clear();
  out.paragraphs.reserve(size_t(doc.blockCount()));
  const QFont defaultFont = doc.defaultFont();
  // Model formats by the index of the Qt format in the document's collection.
  std::vector<std::optional<CharFormat>> formats;
  auto modelFormat = [&](const QTextFragment& frag) -> const CharFormat& {
    const int index = frag.charFormatIndex();
    if (index < 0) {
      static const CharFormat none;
      return none;
    }
    if (size_t(index) >= formats.size()) formats.resize(size_t(index) + 1);
    std::optional<CharFormat>& slot = formats[size_t(index)];
    if (!slot) slot = fromQt(frag.charFormat(), defaultFont);
    return *slot;
  };

  // The raw text is indexed by document position. Walking it beside the blocks
  // and fragments spares a tree search for every position.
  const QString raw = doc.toRawText();
  qsizetype blockStart = 0;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    readBlock(out.paragraphs.emplace_back(), block, QStringView(raw).mid(blockStart), modelFormat);
    blockStart += block.length();
  }
  if (out.paragraphs.empty()) out.paragraphs.emplace_back();
  return out;
}

Paragraph paragraphFromBlock(const QTextBlock& block) {
  Paragraph p;
  const QFont defaultFont = block.document()->defaultFont();
  readBlock(p, block, block.text(),
            [&](const QTextFragment& frag) { return fromQt(frag.charFormat(), defaultFont); });
  return p;
}

void fillWithLines(QTextDocument& out, const std::vector<std::string>& utf8Lines,
                   const QTextCharFormat& format, bool endWithEmptyLine) {
  UndoSuspended noUndo(out);
  out.clear();
  size_t bytes = 0;
  for (const std::string& line : utf8Lines) bytes += line.size() + 3;
  std::string all;
  all.reserve(bytes + 3);
  for (size_t i = 0; i < utf8Lines.size(); ++i) {
    if (i) all += kParagraphSeparatorUtf8;
    appendBlockText(all, utf8Lines[i]);
  }
  if (endWithEmptyLine && !utf8Lines.empty()) all += kParagraphSeparatorUtf8;

  // One insert: the cursor splits the text at each separator into blocks that all
  // take `format` as their block character format.
  QTextCursor cursor(&out);
  cursor.beginEditBlock();
  cursor.setBlockCharFormat(format);
  cursor.insertText(qtString(all), format);
  cursor.endEditBlock();
}

}  // namespace tavelin
