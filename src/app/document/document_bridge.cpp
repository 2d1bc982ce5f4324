#include "app/document/document_bridge.h"

#include "app/document/filled_counts.h"
#include "core/model/editor_limits.h"
#include "core/text/text_decode.h"
#include "core/sheets/word_marks.h"

#include <QBrush>
#include <QColor>
#include <QStringDecoder>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>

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

// UTF-8 into UTF-16 at `out`, as QString::fromUtf8 reads it but for a U+FEFF
// at the start, which stays a character of the text; returns the end.
QChar* appendUtf16(QChar* out, std::string_view utf8) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.appendToBuffer(out, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

QString qtString(std::string_view utf8) {
  // No more UTF-16 units than bytes: a lone byte becomes one U+FFFD.
  QString s(qsizetype(utf8.size()), Qt::Uninitialized);
  s.truncate(appendUtf16(s.data(), utf8) - s.constData());
  return s;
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

// Empties the document. Clearing gives it a fresh root frame, so the margins
// its owner set are put back: set afresh on the full document, they would send
// the whole of it to be laid out and counted again.
void clearKeepingFrame(QTextDocument& doc) {
  const QTextFrameFormat frame = doc.rootFrame()->frameFormat();
  doc.clear();
  doc.rootFrame()->setFrameFormat(frame);
}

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

// What is held of a paragraph before its block goes in: its alignment is known
// only at its end, so a longer paragraph goes in left-aligned and is set right then.
constexpr std::size_t kHeldRuns = 4096;
constexpr std::size_t kHeldBytes = std::size_t(1) << 20;
// What goes in with one insert at most.
constexpr std::size_t kPendingBytes = std::size_t(1) << 20;
// Formats of a piece that may become the one it goes in with.
constexpr std::size_t kCountedFormats = 8;

struct TextDocumentFiller::State {
  State(QTextDocument& d, EditorLimits l) : noUndo(d), cursor(&d), limits(l) {}

  struct HeldRun {
    std::string text;
    const QTextCharFormat* format;
  };

  UndoSuspended noUndo;
  QTextCursor cursor;
  EditorLimitCounter limits;
  const QTextBlockFormat blockFormats[4] = {toQt(Alignment::Left), toQt(Alignment::Right),
                                            toQt(Alignment::Center), toQt(Alignment::Justify)};
  QtFormatCache formats;
  const QTextCharFormat noFormat;
  // An empty paragraph types in the format that was in effect before it, as
  // after \par in RTF.
  const QTextCharFormat* current = &noFormat;
  std::vector<HeldRun> held;
  std::size_t heldBytes = 0;
  // Text that goes in with one insert, paragraph ends (U+2029) too: a block
  // aligned as the one before it needs no call of its own. Its stretches of
  // one format (where each ends in `pending`) are set after the insert.
  std::string pending;
  struct Stretch {
    std::size_t end;
    const QTextCharFormat* format;
  };
  std::vector<Stretch> stretches;
  std::vector<std::pair<const QTextCharFormat*, int>> uses;  // stretches of each format in the piece
  std::vector<int> stretchEnds;                             // in UTF-16 units of the piece
  bool firstBlock = true;
  bool blockOpen = false;
  // The marks of each paragraph's words, counted as its runs come.
  MarkCounter counter;
  std::vector<ParagraphMarkCounts> counts;
  // The alignment of the cursor's block, the last one.
  Alignment openAlignment = Alignment::Left;

  const QTextBlockFormat& blockFormat(Alignment a) const { return blockFormats[static_cast<int>(a)]; }

  // Starts the paragraph's block, in the format of its first text.
  void openBlock(Alignment alignment) {
    const QTextCharFormat& blockCharFormat = held.empty() ? *current : *held.front().format;
    if (firstBlock) {
      cursor.setBlockFormat(blockFormat(alignment));
      cursor.setBlockCharFormat(blockCharFormat);
      firstBlock = false;
    } else if (alignment == openAlignment) {
      // A separator that the cursor inserts takes the format of the block it
      // splits and the format of the text as the new block's character format.
      append(kParagraphSeparatorUtf8, blockCharFormat);
    } else {
      flush();
      cursor.insertBlock(blockFormat(alignment), blockCharFormat);
    }
    blockOpen = true;
    openAlignment = alignment;
    for (const HeldRun& r : held) insert(r.text, *r.format);
    held.clear();
    heldBytes = 0;
  }

  // Model text, put in the piece as a block holds it.
  void insert(std::string_view text, const QTextCharFormat& f) {
    if (text.empty()) return;
    startStretch(f);
    appendBlockText(pending, text);
    endStretch();
    current = &f;
  }

  void append(std::string_view text, const QTextCharFormat& f) {
    startStretch(f);
    pending += text;
    endStretch();
  }

  void startStretch(const QTextCharFormat& f) {
    if (stretches.empty() || stretches.back().format != &f) stretches.push_back({0, &f});
  }
  void endStretch() {
    stretches.back().end = pending.size();
    if (pending.size() >= kPendingBytes) flush();
  }

  // The piece goes in with one insert in the format of most of its stretches,
  // and the others are given theirs: Qt inserts a long text in one pass, where
  // an insert for each stretch costs the document a walk of its fragments, a
  // look-up of the block and a search of its formats every time.
  void flush() {
    if (pending.empty()) return;
    QString piece(qsizetype(pending.size()), Qt::Uninitialized);
    QChar* out = piece.data();
    std::size_t from = 0;
    stretchEnds.clear();
    uses.clear();
    for (const Stretch& s : stretches) {
      out = appendUtf16(out, std::string_view(pending).substr(from, s.end - from));
      from = s.end;
      stretchEnds.push_back(int(out - piece.constData()));
      // A few formats make most of a piece; the rest are not counted.
      const auto use = std::find_if(uses.begin(), uses.end(), [&s](const auto& u) { return u.first == s.format; });
      if (use != uses.end()) ++use->second;
      else if (uses.size() < kCountedFormats) uses.emplace_back(s.format, 1);
    }
    piece.truncate(out - piece.constData());
    const QTextCharFormat* base =
        std::max_element(uses.begin(), uses.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    const int at = cursor.position();
    cursor.insertText(piece, *base);
    if (stretches.size() > 1) {
      int start = 0;
      for (std::size_t i = 0; i < stretches.size(); start = stretchEnds[i++]) {
        if (stretches[i].format == base || stretchEnds[i] == start) continue;
        cursor.setPosition(at + start);
        cursor.setPosition(at + stretchEnds[i], QTextCursor::KeepAnchor);
        cursor.setCharFormat(*stretches[i].format);
      }
      cursor.setPosition(at + int(piece.size()));
    }
    pending.clear();
    stretches.clear();
  }
};

TextDocumentFiller::TextDocumentFiller(QTextDocument& out, EditorLimits limits) {
  // Undo is off before the old content goes, so clearing records nothing either.
  d_ = std::make_unique<State>(out, limits);
  clearKeepingFrame(out);
  d_->cursor = QTextCursor(&out);
  d_->cursor.beginEditBlock();
}

TextDocumentFiller::~TextDocumentFiller() {
  d_->flush();
  d_->cursor.endEditBlock();
  // A fill that ended no paragraph leaves the document's one empty block.
  if (d_->counts.empty()) d_->counts.emplace_back();
  FilledMarkCounts::keep(*d_->cursor.document(), std::move(d_->counts));
}

void TextDocumentFiller::run(std::string&& text, const CharFormat& format) {
  if (text.empty()) return;
  d_->limits.text(text);
  d_->counter.add(text, format.color);
  const QTextCharFormat& f = d_->formats.get(format);
  if (d_->blockOpen) {
    d_->insert(text, f);
    return;
  }
  d_->heldBytes += text.size();
  d_->held.push_back({std::move(text), &f});
  if (d_->held.size() >= kHeldRuns || d_->heldBytes >= kHeldBytes) d_->openBlock(Alignment::Left);
}

void TextDocumentFiller::endParagraph(Alignment alignment) {
  d_->limits.endParagraph();
  d_->counts.emplace_back(d_->counter.finish());
  if (!d_->blockOpen) d_->openBlock(alignment);
  else if (alignment != d_->openAlignment) {
    d_->flush();
    d_->cursor.setBlockFormat(d_->blockFormat(alignment));
    d_->openAlignment = alignment;
  }
  d_->blockOpen = false;
}

void fillTextDocument(QTextDocument& out, const Document& doc) {
  TextDocumentFiller fill(out);
  for (const Paragraph& p : doc.paragraphs) {
    for (const Run& r : p.runs) fill.run(std::string(r.text), r.format);
    fill.endParagraph(p.alignment);
  }
}

namespace {

// Model formats by the index of the Qt format in the document's collection, each converted once.
class ModelFormats {
 public:
  explicit ModelFormats(const QTextDocument& doc) : defaultFont_(doc.defaultFont()) {}
  const CharFormat& operator()(const QTextFragment& frag) {
    const int index = frag.charFormatIndex();
    if (index < 0) {
      static const CharFormat none;
      return none;
    }
    if (size_t(index) >= formats_.size()) formats_.resize(size_t(index) + 1);
    std::optional<CharFormat>& slot = formats_[size_t(index)];
    if (!slot) slot = fromQt(frag.charFormat(), defaultFont_);
    return *slot;
  }

 private:
  const QFont defaultFont_;
  std::vector<std::optional<CharFormat>> formats_;
};

}  // namespace

Document documentFromText(const QTextDocument& doc) {
  Document out;
  out.paragraphs.clear();
  out.paragraphs.reserve(size_t(doc.blockCount()));
  ModelFormats modelFormat(doc);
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

void forEachParagraph(const QTextDocument& doc, const std::function<void(const Paragraph&)>& onParagraph) {
  ModelFormats modelFormat(doc);
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    Paragraph p;
    readBlock(p, block, block.text(), modelFormat);
    onParagraph(p);
  }
}

Paragraph paragraphFromBlock(const QTextBlock& block) {
  Paragraph p;
  const QFont defaultFont = block.document()->defaultFont();
  readBlock(p, block, block.text(),
            [&](const QTextFragment& frag) { return fromQt(frag.charFormat(), defaultFont); });
  return p;
}

struct ParagraphReader::State {
  ModelFormats formats;
};

ParagraphReader::ParagraphReader(const QTextDocument& doc) : d_(new State{ModelFormats(doc)}) {}
ParagraphReader::~ParagraphReader() = default;

Paragraph ParagraphReader::read(const QTextBlock& block) {
  Paragraph p;
  readBlock(p, block, block.text(), d_->formats);
  return p;
}

void fillWithLines(QTextDocument& out, const std::vector<std::string>& utf8Lines,
                   const QTextCharFormat& format, bool endWithEmptyLine) {
  fillWithLines(
      out,
      [&utf8Lines](const std::function<void(std::string_view)>& line) {
        for (const std::string& l : utf8Lines) line(l);
      },
      format, endWithEmptyLine);
}

void fillWithLines(QTextDocument& out, const LineSource& lines, const QTextCharFormat& format,
                   bool endWithEmptyLine, EditorLimits limits) {
  // The text goes in by pieces of about this size; the cursor splits each piece
  // at its separators into blocks that all take `format` as their block
  // character format, and a piece that ends inside a line is continued by the next.
  constexpr std::size_t kPieceBytes = std::size_t(1) << 20;
  UndoSuspended noUndo(out);
  clearKeepingFrame(out);
  QTextCursor cursor(&out);
  cursor.beginEditBlock();
  cursor.setBlockCharFormat(format);
  std::string piece;
  piece.reserve(kPieceBytes + kPieceBytes / 4);
  bool any = false;
  const TextColor color = fromQt(format, out.defaultFont()).color;
  MarkCounter marks;
  std::vector<ParagraphMarkCounts> counts;
  const auto insertPiece = [&] {
    if (!piece.empty()) cursor.insertText(qtString(piece), format);
    piece.clear();
  };
  EditorLimitCounter counter(limits);
  lines([&](std::string_view line) {
    counter.text(line);
    counter.endParagraph();
    if (any) piece += kParagraphSeparatorUtf8;
    any = true;
    appendBlockText(piece, line);
    marks.add(line, color);
    counts.emplace_back(marks.finish());
    if (piece.size() >= kPieceBytes) insertPiece();
  });
  if (endWithEmptyLine && any) piece += kParagraphSeparatorUtf8;
  insertPiece();
  cursor.endEditBlock();
  // The empty last line, or the one empty block of no lines.
  if (endWithEmptyLine || !any) counts.emplace_back();
  FilledMarkCounts::keep(out, std::move(counts));
}

}  // namespace tavelin
