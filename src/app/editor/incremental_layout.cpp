#include "app/editor/incremental_layout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>

namespace tavelin {

namespace {

// Far enough to stand for "to the right edge" or "to the bottom" in an update.
constexpr qreal kFar = 1e9;
// Paragraphs laid out at once for a change; more are left to the idle slices.
constexpr int kChangeBlocks = 512;
// A rectangle asked for up to this many paragraphs past the laid-out ones is
// exact (those are laid out first); further on, the ones between are estimated.
constexpr int kExactBlocks = 4000;
// Paragraphs to measure at once from which the document's text is read in
// large pieces rather than paragraph by paragraph.
constexpr int kBulkBlocks = 2000;
// Milliseconds of one idle slice.
constexpr qint64 kSliceMs = 4;
// Paragraphs an idle slice measures with one read of their text.
constexpr int kSliceBlocks = 512;
// After a new document or page width the slices wait for the first paint, or
// this long when nothing paints.
constexpr int kSlicesAfterMs = 16;

int lowestBit(int i) { return i & -i; }

// Characters without a blank that a paragraph may hold before it is broken anywhere.
constexpr int kLongRun = 2000;
// A paragraph longer than this keeps its shaped text while it is edited.
constexpr int kKeptShapingLength = 4000;

bool hasLongRun(const QString& text) {
  int run = 0;
  for (const QChar c : text) {
    run = c.isSpace() ? 0 : run + 1;
    if (run > kLongRun) return true;
  }
  return false;
}


// Kerning of two characters not yet asked for, and two joined into one glyph.
constexpr std::int16_t kUnknown = -32768;
constexpr std::int16_t kLigature = -32767;
// Longest paragraph counted from advances: Qt shapes longer runs in pieces.
constexpr int kQuickLength = 4000;

int glyphCount(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  int glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) glyphs += int(run.glyphIndexes().size());
  return glyphs;
}

// Text options under which a paragraph breaks at blanks alone, as the quick
// count follows it.
bool breaksAtBlanks(const QTextOption& o) {
  return (o.wrapMode() == QTextOption::WordWrap || o.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) &&
         !o.useDesignMetrics() && !(o.flags() & (QTextOption::IncludeTrailingSpaces | QTextOption::ShowTabsAndSpaces));
}

// Paragraph formats whose lines follow from the widths of their words.
bool plainBlock(const QTextBlockFormat& bf) {
  return !bf.nonBreakableLines() && !bf.hasProperty(QTextFormat::LineHeightType) &&
         bf.layoutDirection() != Qt::RightToLeft;
}

// Qt's breaking at blanks, as QTextLine does it, fed the widths of the words
// and blanks of a paragraph in turn (1/64 px). `first` and `rest` are the room
// of the first line and of the others; `reach` is the most any glyph of the
// face reaches past its advance, as the face reports it. A false answer means
// Qt would end a line inside the blanks or break a word anywhere: the widths do
// not tell the lines.
struct Breaker {
  qint64 room, rest;
  int reach;
  int lines = 1;
  qint64 line = 0, blanks = 0;
  bool text = false;

  bool blank(int width) {
    blanks += width;
    return blanks <= room;
  }
  // A word and how far its last glyph reaches past its advance.
  bool word(qint64 width, int over) {
    const qint64 longer = line + blanks + width;
    // Qt asks the last glyph how far it reaches only when that could matter.
    const int reaches = longer + reach > room ? over : 0;
    if (text && longer + reaches > room) {
      ++lines;
      room = rest;
      line = width;
    } else {
      line = longer;
    }
    blanks = 0;
    text = true;
    return line + over <= room;
  }
};

// The lines of a paragraph from the widths of its characters and how far each
// reaches past its advance; 0 where the widths do not tell.
int linesOf(const char16_t* c, const int* width, const int* overhang, int n, int reach, int first, int rest) {
  Breaker breaker{first, rest, reach};
  for (int i = 0; i < n;) {
    if (c[i] == ' ') {
      if (!breaker.blank(width[i++])) return 0;
      continue;
    }
    qint64 word = 0;
    int j = i;
    for (; j < n && c[j] != ' '; ++j) word += width[j];
    if (!breaker.word(word, overhang[j - 1])) return 0;
    i = j;
  }
  return breaker.lines;
}

}  // namespace

// ---- the tree of sums ----

namespace {
// Paragraphs a chunk holds when it is made; it is split at twice as many.
constexpr size_t kChunk = 1024;

// In a 1-based Fenwick tree of non-negative values: the most leading entries
// whose sum is at most `value`, and what is left of `value` after them.
template <class T>
std::pair<int, T> descend(const std::vector<T>& tree, T value) {
  const int n = int(tree.size()) - 1;
  int c = 0;
  int step = 1;
  while (step * 2 <= n) step *= 2;
  for (; step > 0; step /= 2)
    if (c + step <= n && tree[size_t(c + step)] <= value) {
      c += step;
      value -= tree[size_t(c)];
    }
  return {c, value};
}
}  // namespace

void HeightTree::assign(const std::vector<float>& heights) {
  chunks_.clear();
  for (size_t from = 0; from < heights.size(); from += kChunk) {
    Chunk c;
    c.heights.assign(heights.begin() + std::ptrdiff_t(from),
                     heights.begin() + std::ptrdiff_t(std::min(heights.size(), from + kChunk)));
    chunks_.push_back(std::move(c));
  }
  rebuild();
}

void HeightTree::rebuild() {
  const size_t n = chunks_.size();
  sums_.assign(n + 1, 0.0);
  counts_.assign(n + 1, 0);
  size_ = 0;
  total_ = 0;
  for (size_t i = 1; i <= n; ++i) {
    Chunk& c = chunks_[i - 1];
    c.sum = 0;
    for (const float h : c.heights) c.sum += h;
    size_ += int(c.heights.size());
    total_ += c.sum;
    sums_[i] += c.sum;
    counts_[i] += int(c.heights.size());
    const size_t parent = i + size_t(lowestBit(int(i)));
    if (parent <= n) {
      sums_[parent] += sums_[i];
      counts_[parent] += counts_[i];
    }
  }
}

int HeightTree::firstOf(int chunk) const {
  int sum = 0;
  for (int k = chunk; k > 0; k -= lowestBit(k)) sum += counts_[size_t(k)];
  return sum;
}

double HeightTree::sumBefore(int chunk) const {
  double sum = 0;
  for (int k = chunk; k > 0; k -= lowestBit(k)) sum += sums_[size_t(k)];
  return sum;
}

std::pair<int, int> HeightTree::locate(int i) const {
  const auto [c, rest] = descend(counts_, i);
  // Past the last paragraph of the last chunk: its end.
  if (c == int(chunks_.size())) return {c - 1, int(chunks_.back().heights.size())};
  return {c, rest};
}

float HeightTree::at(int i) const {
  const auto [c, o] = locate(i);
  return chunks_[size_t(c)].heights[size_t(o)];
}

double HeightTree::top(int i) const {
  if (i >= size_) return total_;
  const auto [c, o] = locate(i);
  double sum = sumBefore(c);
  const std::vector<float>& h = chunks_[size_t(c)].heights;
  for (int k = 0; k < o; ++k) sum += h[size_t(k)];
  return sum;
}

int HeightTree::find(double y) const {
  if (size_ == 0) return 0;
  const int n = int(chunks_.size());
  auto [c, rest] = descend(sums_, y);
  for (int first = firstOf(c); c < n; first += int(chunks_[size_t(c)].heights.size()), ++c) {
    const std::vector<float>& h = chunks_[size_t(c)].heights;
    for (size_t k = 0; k < h.size(); ++k) {
      if (rest < h[k]) return first + int(k);
      rest -= h[k];
    }
  }
  return size_ - 1;
}

void HeightTree::set(int i, float height) {
  const auto [c, o] = locate(i);
  Chunk& chunk = chunks_[size_t(c)];
  const double delta = double(height) - double(chunk.heights[size_t(o)]);
  chunk.heights[size_t(o)] = height;
  chunk.sum += delta;
  total_ += delta;
  for (size_t k = size_t(c) + 1; k < sums_.size(); k += size_t(lowestBit(int(k)))) sums_[k] += delta;
}

void HeightTree::split(int chunk) {
  // Into pieces of kChunk, in place of the one.
  std::vector<float> all = std::move(chunks_[size_t(chunk)].heights);
  std::vector<Chunk> pieces;
  for (size_t from = 0; from < all.size(); from += kChunk) {
    Chunk c;
    c.heights.assign(all.begin() + std::ptrdiff_t(from),
                     all.begin() + std::ptrdiff_t(std::min(all.size(), from + kChunk)));
    pieces.push_back(std::move(c));
  }
  chunks_.erase(chunks_.begin() + chunk);
  chunks_.insert(chunks_.begin() + chunk, std::make_move_iterator(pieces.begin()),
                 std::make_move_iterator(pieces.end()));
}

void HeightTree::insert(int at, int count, float height) {
  if (count <= 0) return;
  if (chunks_.empty()) {
    assign(std::vector<float>(size_t(count), height));
    return;
  }
  const auto [c, o] = locate(at);
  Chunk& chunk = chunks_[size_t(c)];
  chunk.heights.insert(chunk.heights.begin() + o, size_t(count), height);
  if (chunk.heights.size() > 2 * kChunk) {
    split(c);
    rebuild();
    return;
  }
  const double added = double(height) * count;
  chunk.sum += added;
  total_ += added;
  size_ += count;
  for (size_t k = size_t(c) + 1; k < sums_.size(); k += size_t(lowestBit(int(k)))) {
    sums_[k] += added;
    counts_[k] += count;
  }
}

void HeightTree::erase(int at, int count) {
  if (count <= 0) return;
  auto [c, o] = locate(at);
  bool emptied = false;
  while (count > 0 && c < int(chunks_.size())) {
    Chunk& chunk = chunks_[size_t(c)];
    const int here = std::min(count, int(chunk.heights.size()) - o);
    double removed = 0;
    for (int k = o; k < o + here; ++k) removed += chunk.heights[size_t(k)];
    chunk.heights.erase(chunk.heights.begin() + o, chunk.heights.begin() + o + here);
    chunk.sum -= removed;
    total_ -= removed;
    size_ -= here;
    for (size_t k = size_t(c) + 1; k < sums_.size(); k += size_t(lowestBit(int(k)))) {
      sums_[k] -= removed;
      counts_[k] -= here;
    }
    emptied |= chunk.heights.empty();
    count -= here;
    ++c;
    o = 0;
  }
  if (emptied) {
    chunks_.erase(std::remove_if(chunks_.begin(), chunks_.end(), [](const Chunk& k) { return k.heights.empty(); }),
                  chunks_.end());
    rebuild();
  }
}

// ---- the layout ----

IncrementalLayout::IncrementalLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &IncrementalLayout::idleSlice);
  reset();
}

qreal IncrementalLayout::pageWidth() const { return document()->pageSize().width(); }

void IncrementalLayout::reset() {
  QTextDocument* d = document();
  const QTextFrameFormat root = d->rootFrame()->frameFormat();
  const qreal frame = root.border() + root.padding();
  topMargin_ = root.topMargin() + frame;
  bottomMargin_ = root.bottomMargin() + frame;
  leftMargin_ = root.leftMargin() + frame;
  rightMargin_ = root.rightMargin() + frame;
  width_ = pageWidth();
  widest_ = 0;
  // A new default font changes what formats without a face or size show.
  faces_.clear();
  faceOfFormat_.clear();
  rooms_.clear();
  quickOption_ = breaksAtBlanks(d->defaultTextOption());
  const int n = d->blockCount();
  // Paragraphs already measured keep their heights as estimates, so a new page
  // width or font moves the text as little as it can until they are laid out.
  laid_.assign(size_t(n), Estimated);
  unlaid_ = n;
  keptShaping_ = -1;
  firstUnlaid_ = 0;
  if (heights_.size() != n) {
    // The first paragraph stands for the others until they are measured.
    heights_.assign(std::vector<float>(size_t(n), estimate_));
    const QTextBlock first = d->begin();
    layOut(first, 0);
    const int lines = std::max(1, first.layout()->lineCount());
    estimate_ = std::max(1.f, heights_.at(0) / float(lines));
    std::vector<float> all(size_t(n), estimate_);
    all[0] = heights_.at(0);
    heights_.assign(all);
  }
  slicesAfterPaint_ = unlaid_ > 0;
  if (unlaid_) idle_.start(kSlicesAfterMs);
}

void IncrementalLayout::keepShaping(int i) {
  if (keptShaping_ >= 0 && keptShaping_ != i && keptShaping_ < heights_.size()) {
    // The one before lets its shaped text go when it is next laid out.
    markUnlaid(keptShaping_);
    idle_.start();
  }
  keptShaping_ = i;
}

void IncrementalLayout::markUnlaid(int i) {
  if (laid_[size_t(i)] != Estimated) {
    laid_[size_t(i)] = Estimated;
    ++unlaid_;
  }
  firstUnlaid_ = std::min(firstUnlaid_, i);
}

bool IncrementalLayout::layOut(const QTextBlock& block, int i, bool edited) {
  if (laid_[size_t(i)] == LaidOut) return false;
  QTextBlock b = block;
  QTextLayout* tl = b.layout();
  float height = 0;
  if (b.textList() && !fallingBack_) fallBackToQt();
  if (b.isVisible()) {
    const QTextBlockFormat bf = b.blockFormat();
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = b.textDirection();
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, bf.alignment()));
    const bool wrap = width_ > 0 && !bf.nonBreakableLines();
    if (!wrap) option.setWrapMode(QTextOption::ManualWrap);
    if (bf.hasProperty(QTextFormat::TabPositions)) option.setTabs(bf.tabPositions());
    // Qt looks for a word boundary through the whole rest of a run without
    // blanks before it breaks anywhere, for each line: the time grows with the
    // square of the run. A paragraph with a run longer than any line breaks
    // anywhere at once, and keeps its shaped text for painting.
    const bool longRun = wrap && option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere &&
                         b.length() > kLongRun && hasLongRun(b.text());
    if (longRun) option.setWrapMode(QTextOption::WrapAnywhere);
    // Without its shaped text a paragraph is read and shaped again for every
    // question after its layout: where the caret goes, its line painted, the
    // caret drawn. A key in a long paragraph would pay for the whole paragraph
    // several times over; the long one being edited keeps it (tens of bytes a
    // character, so one at a time).
    const bool keep = edited && b.length() > kKeptShapingLength;
    if (keep) keepShaping(i);
    tl->setCacheEnabled(longRun || keep);
    tl->setTextOption(option);
    const qreal available = wrap ? width_ - leftMargin_ - rightMargin_ - bf.leftMargin() - bf.rightMargin() : kFar;
    qreal y = 0;
    tl->beginLayout();
    for (QTextLine line = tl->createLine(); line.isValid(); line = tl->createLine()) {
      const qreal indent = line.lineNumber() == 0 ? bf.textIndent() : 0;
      line.setLineWidth(std::max<qreal>(1, available - indent));
      line.setPosition(QPointF(indent, y));
      y += line.height();
      widest_ = std::max(widest_, indent + line.naturalTextWidth() + bf.leftMargin() + bf.rightMargin());
    }
    tl->endLayout();
    height = float(bf.topMargin() + y + bf.bottomMargin());
    if (b.lineCount() != std::max(1, tl->lineCount())) b.setLineCount(std::max(1, tl->lineCount()));
    if (!fallingBack_ && b.text().contains(QChar::ObjectReplacementCharacter)) fallBackToQt();
  }
  if (laid_[size_t(i)] == Estimated) --unlaid_;
  laid_[size_t(i)] = LaidOut;
  if (heights_.at(i) == height) return false;
  heights_.set(i, height);
  return true;
}

int IncrementalLayout::fontOf(int formatIndex, const QTextCharFormat& format) {
  if (formatIndex < 0) return -2;
  if (size_t(formatIndex) >= faceOfFormat_.size()) faceOfFormat_.resize(size_t(formatIndex) + 1, -1);
  int& slot = faceOfFormat_[size_t(formatIndex)];
  if (slot != -1) return slot;
  // Spacing, raised text, capitals and objects change widths: the real layout decides.
  const bool plain = !format.isImageFormat() && format.verticalAlignment() == QTextCharFormat::AlignNormal &&
                     !format.hasProperty(QTextFormat::FontLetterSpacing) &&
                     !format.hasProperty(QTextFormat::FontWordSpacing) &&
                     !format.hasProperty(QTextFormat::FontCapitalization) &&
                     !format.hasProperty(QTextFormat::FontStretch);
  if (!plain) return slot = -2;
  const QFont font = format.font().resolve(document()->defaultFont());
  for (size_t k = 0; k < faces_.size(); ++k)
    if (faces_[k].font == font) return slot = int(k);
  Face face;
  face.font = font;
  const QFontMetricsF metrics(font);
  // Qt's line breaking adds up shaped advances and truncates bearings to 1/64 px.
  for (int c = 0; c < 128; ++c) {
    // Letters, digits and blanks: Qt breaks only at the blanks.
    const bool counted = c == ' ' || (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    face.advance[size_t(c)] = counted ? qRound(metrics.horizontalAdvance(QString(QChar(c))) * 64) : -1;
    // Only counted characters are asked: one the face lacks would load the fallback faces.
    face.overhang[size_t(c)] = counted ? -std::min(0, int(metrics.rightBearing(QChar(c)) * 64)) : 0;
  }
  face.reach = -std::min(0, int(metrics.minRightBearing() * 64));
  face.kerning.assign(128 * 128, kUnknown);
  faces_.push_back(std::move(face));
  return slot = int(faces_.size() - 1);
}

int IncrementalLayout::kerningOf(Face& face, char16_t a, char16_t b) {
  std::int16_t& k = face.kerning[size_t(a) * 128 + b];
  if (k != kUnknown) return k;
  const QString pair = QString(QChar(a)) + QChar(b);
  if (glyphCount(pair, face.font) != 2) return k = kLigature;
  const int both = qRound(QFontMetricsF(face.font).horizontalAdvance(pair) * 64);
  const int kerning = both - face.advance[a] - face.advance[b];
  return k = std::int16_t(std::clamp(kerning, -30000, 30000));
}

const IncrementalLayout::Face::Piece& IncrementalLayout::pieceOf(Face& face, const char16_t* text, int length) {
  const QString piece = QString::fromUtf16(text, length);
  const auto found = face.pieces.constFind(piece);
  if (found != face.pieces.constEnd()) return *found;
  QTextLayout layout(piece, face.font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(kFar);
  layout.endLayout();
  const QFontMetricsF metrics(face.font);
  const auto units = [](qreal w) { return qRound(w * 64); };
  Face::Piece p;
  p.width = units(line.cursorToX(length));
  p.overhang = std::max(0, units(line.naturalTextWidth()) - p.width);
  const int blank = face.advance[' '];
  p.blankBefore = units(metrics.horizontalAdvance(QChar(' ') + piece)) - blank - p.width;
  p.blankAfter = units(metrics.horizontalAdvance(piece + QChar(' '))) - blank - p.width;
  return *face.pieces.insert(piece, p);
}

bool IncrementalLayout::widthsOf(Face& face, const char16_t* c, int n, const std::vector<int>& ends) {
  advances_.resize(size_t(n));
  overhang_.resize(size_t(n));
  int* const width = advances_.data();
  int* const over = overhang_.data();
  const auto counted = [&face](char16_t ch) { return ch < 128 && face.advance[ch] >= 0; };
  // Qt shapes each run of one format on its own: kerning and ligatures join
  // neighbours within a run only.
  int start = 0;
  for (const int end : ends) {
    for (int k = start; k < end; ++k) {
      if (!counted(c[k])) return false;
      width[k] = face.advance[c[k]];
      over[k] = face.overhang[c[k]];
      if (k + 1 == end) break;
      if (!counted(c[k + 1])) return false;
      int kerning = face.kerning[size_t(c[k]) * 128 + c[k + 1]];
      if (kerning == kUnknown) kerning = kerningOf(face, c[k], c[k + 1]);
      if (kerning != kLigature) {
        width[k] += kerning;
        continue;
      }
      // Letters joined into a ligature: the piece of the word around them is shaped whole.
      int from = k, to = k + 2;
      while (from > start && c[from - 1] != ' ') --from;
      for (; to < end && c[to] != ' '; ++to)
        if (!counted(c[to])) return false;
      const Face::Piece& p = pieceOf(face, c + from, to - from);
      std::fill(width + from, width + to, 0);
      width[from] = p.width;
      over[to - 1] = p.overhang;
      // The blanks around have their own kerning with the piece, not with its letters.
      if (from > start) width[from - 1] = face.advance[' '] + p.blankBefore;
      if (to < end) width[to - 1] += p.blankAfter;
      k = to - 1;
    }
    start = end;
  }
  return true;
}

const IncrementalLayout::Room& IncrementalLayout::roomOf(const QTextBlock& b) {
  const int index = b.blockFormatIndex();
  if (size_t(index) >= rooms_.size()) rooms_.resize(size_t(index) + 1);
  Room& room = rooms_[size_t(index)];
  if (room.known) return room;
  const QTextBlockFormat bf = b.blockFormat();
  room.known = true;
  room.plain = plainBlock(bf);
  room.top = bf.topMargin();
  room.bottom = bf.bottomMargin();
  const qreal available = width_ - leftMargin_ - rightMargin_ - bf.leftMargin() - bf.rightMargin();
  // As layOut gives the lines their widths, and Qt turns them into its units.
  const auto units = [](qreal w) { return int(std::max<qreal>(1, w) * 64); };
  room.first = units(available - bf.textIndent());
  room.rest = units(available);
  return room;
}

int IncrementalLayout::quickLineCount(const QTextBlock& b, const Room& room, const char16_t* text, int length,
                                      int* face) {
  *face = -1;
  if (width_ <= 0 || !quickOption_ || !room.plain || !b.isVisible()) return 0;
  if (length == 0 || length > kQuickLength) return 0;
  // Where one fragment ends and the next begins; all in one face.
  std::vector<int>& ends = fragmentEnds_;
  ends.clear();
  int at = 0;
  for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment frag = it.fragment();
    if (!frag.isValid()) continue;
    const int index = frag.charFormatIndex();
    int f = index >= 0 && size_t(index) < faceOfFormat_.size() ? faceOfFormat_[size_t(index)] : -1;
    if (f == -1) f = fontOf(index, frag.charFormat());
    if (f < 0 || (*face >= 0 && f != *face)) return 0;
    *face = f;
    at += frag.length();
    ends.push_back(at);
  }
  if (*face < 0 || faces_[size_t(*face)].lineHeight < 0 || at != length) return 0;
  Face& info = faces_[size_t(*face)];
  const int lines = quickLines(info, text, length, ends, room);
  if (lines >= 0) return lines;
  if (!widthsOf(info, text, length, ends)) return 0;
  return linesOf(text, advances_.data(), overhang_.data(), length, info.reach, room.first, room.rest);
}

int IncrementalLayout::quickLines(Face& face, const char16_t* c, int n, const std::vector<int>& ends,
                                  const Room& room) {
  // widthsOf and linesOf in one pass, for the paragraphs without ligatures.
  Breaker breaker{room.first, room.rest, face.reach};
  qint64 word = 0;
  bool inWord = false;
  int over = 0;
  size_t run = 0;
  for (int k = 0; k < n; ++k) {
    if (k == ends[run]) ++run;
    const char16_t ch = c[k];
    if (ch >= 128 || face.advance[ch] < 0) return 0;
    int width = face.advance[ch];
    if (k + 1 < ends[run]) {
      const char16_t next = c[k + 1];
      if (next >= 128 || face.advance[next] < 0) return 0;
      int kerning = face.kerning[size_t(ch) * 128 + next];
      if (kerning == kUnknown) kerning = kerningOf(face, ch, next);
      if (kerning == kLigature) return -1;
      width += kerning;
    }
    if (ch == ' ') {
      if (inWord && !breaker.word(word, over)) return 0;
      inWord = false;
      if (!breaker.blank(width)) return 0;
    } else {
      if (!inWord) word = 0;
      inWord = true;
      word += width;
      over = face.overhang[ch];
    }
  }
  if (inWord && !breaker.word(word, over)) return 0;
  return breaker.lines;
}

bool IncrementalLayout::measure(const QTextBlock& block, int i) {
  const QString text = block.text();
  return measure(block, i, reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), true);
}

bool IncrementalLayout::measure(const QTextBlock& block, int i, const char16_t* text, int length, bool always) {
  if (laid_[size_t(i)] != Estimated) return false;
  int face = -1;
  const Room& room = roomOf(block);
  const int lines = quickLineCount(block, room, text, length, &face);
  if (lines == 0) {
    // A paragraph in a single face tells that face's line height, once.
    const bool teaches = face >= 0 && faces_[size_t(face)].lineHeight < 0;
    if (!always && !teaches) return false;
    const bool changed = layOut(block, i);
    QTextBlock b = block;
    if (teaches && b.layout()->lineCount() > 0) faces_[size_t(face)].lineHeight = float(b.layout()->lineAt(0).height());
    return changed;
  }
  QTextBlock b = block;
  if (b.lineCount() != lines) b.setLineCount(lines);
  laid_[size_t(i)] = Measured;
  --unlaid_;
  const float height = float(room.top + lines * faces_[size_t(face)].lineHeight + room.bottom);
  if (heights_.at(i) == height) return false;
  heights_.set(i, height);
  return true;
}

bool IncrementalLayout::measureInBulk(int end, bool always, bool inPieces) {
  QTextDocument* d = document();
  if (width_ <= 0 || fallingBack_) return false;
  // The text of many paragraphs at once costs a fraction of asking each
  // paragraph for its own. Up to some tens of megabytes the whole text is read
  // in one go, the quickest way; a longer document is read in pieces, so that
  // no copy of all of it is ever held.
  constexpr int kWholeTextUnits = 1 << 25;
  constexpr int kPieceBlocks = 8192;
  const bool whole = !inPieces && d->characterCount() <= kWholeTextUnits;
  QTextCursor cursor(d);
  QTextBlock b = d->findBlockByNumber(firstUnlaid_);
  for (int i = firstUnlaid_; i < end && b.isValid();) {
    const int n = whole ? end - i : std::min(kPieceBlocks, end - i);
    QString piece;
    if (whole) {
      piece = d->toRawText();
    } else {
      const QTextBlock last = n == 1 ? b : d->findBlockByNumber(i + n - 1);
      if (!last.isValid()) return false;
      cursor.setPosition(b.position());
      cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
      piece = cursor.selectedText();
    }
    const char16_t* c = reinterpret_cast<const char16_t*>(piece.utf16());
    const char16_t* const stop = c + piece.size();
    // The whole text starts with the paragraphs before the first one measured.
    for (int skip = whole ? i : 0; skip > 0 && c < stop; ++c)
      if (*c == QChar::ParagraphSeparator) --skip;
    // A separator inside a paragraph's text would put every later paragraph out of step.
    const int blocksInPiece = whole ? d->blockCount() - i : n;
    if (std::count(c, stop, char16_t(QChar::ParagraphSeparator)) != blocksInPiece - 1) return false;
    for (int k = 0; k < n && b.isValid(); ++k, ++i, b = b.next()) {
      const char16_t* e = std::find(c, stop, char16_t(QChar::ParagraphSeparator));
      measure(b, i, c, int(e - c), always);
      c = e == stop ? stop : e + 1;
    }
  }
  return true;
}

void IncrementalLayout::layOutBefore(int i) {
  while (firstUnlaid_ < heights_.size() && laid_[size_t(firstUnlaid_)]) ++firstUnlaid_;
  if (firstUnlaid_ >= i || i - firstUnlaid_ > kExactBlocks) return;
  layOutThrough(i - 1);
}

void IncrementalLayout::layOutThrough(int blockNumber) {
  while (firstUnlaid_ < heights_.size() && laid_[size_t(firstUnlaid_)]) ++firstUnlaid_;
  const int end = std::min(blockNumber + 1, heights_.size());
  if (firstUnlaid_ >= end) return;
  const double oldTotal = heights_.total();
  const int from = firstUnlaid_;
  bool changed = false;
  if (end - from >= kBulkBlocks && measureInBulk(end, true)) {
    changed = true;
  } else {
    QTextBlock b = document()->findBlockByNumber(from);
    for (int i = from; i < end && b.isValid(); ++i, b = b.next()) changed |= measure(b, i);
  }
  firstUnlaid_ = end;
  if (changed) emit update(QRectF(0, blockTop(from), kFar, kFar));
  noteSize(oldTotal);
}

void IncrementalLayout::idleSlice() {
  if (slicesAfterPaint_) {
    slicesAfterPaint_ = false;
    idle_.start(0);
  }
  while (firstUnlaid_ < heights_.size() && laid_[size_t(firstUnlaid_)]) ++firstUnlaid_;
  if (unlaid_ == 0 || firstUnlaid_ >= heights_.size()) {
    idle_.stop();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  const double oldTotal = heights_.total();
  const int from = firstUnlaid_;
  int changedFrom = -1;
  // Many paragraphs ahead (a document just opened): their text is read a
  // piece at a time, as many pieces as the slice has time for.
  while (heights_.size() - firstUnlaid_ >= kBulkBlocks && clock.elapsed() < kSliceMs) {
    const int end = firstUnlaid_ + kSliceBlocks;
    if (!measureInBulk(end, true, true)) break;
    changedFrom = from;
    firstUnlaid_ = end;
  }
  QTextBlock b = document()->findBlockByNumber(firstUnlaid_);
  int i = firstUnlaid_;
  for (; clock.elapsed() < kSliceMs && b.isValid() && i < heights_.size(); ++i, b = b.next()) {
    if (measure(b, i) && changedFrom < 0) changedFrom = i;
  }
  firstUnlaid_ = i;
  if (changedFrom >= 0) emit update(QRectF(0, blockTop(changedFrom), kFar, kFar));
  noteSize(oldTotal);
  if (unlaid_ == 0) idle_.stop();
}

void IncrementalLayout::noteSize(double oldTotal) {
  if (heights_.total() != oldTotal) emit documentSizeChanged(documentSize());
}

void IncrementalLayout::fallBackToQt() {
  fallingBack_ = true;
  idle_.stop();
  // Not from inside a change: Qt deletes this layout when another takes over.
  QTextDocument* d = document();
  QMetaObject::invokeMethod(
      d, [d] { d->setDocumentLayout(nullptr); }, Qt::QueuedConnection);
}

void IncrementalLayout::documentChanged(int from, int /*charsRemoved*/, int charsAdded) {
  QTextDocument* d = document();
  if (!fallingBack_ && !d->rootFrame()->childFrames().isEmpty()) fallBackToQt();
  const QTextFrameFormat root = d->rootFrame()->frameFormat();
  const qreal frame = root.border() + root.padding();
  const bool marginsChanged = topMargin_ != root.topMargin() + frame || bottomMargin_ != root.bottomMargin() + frame ||
                              leftMargin_ != root.leftMargin() + frame || rightMargin_ != root.rightMargin() + frame;
  const double oldTotal = heights_.total();
  const int count = d->blockCount();
  // Qt reports a new page width or default font as the whole text changed.
  if (marginsChanged || pageWidth() != width_ || (from == 0 && charsAdded >= d->characterCount())) {
    reset();
    emit update(QRectF(0, 0, kFar, kFar));
    noteSize(oldTotal);
    return;
  }
  const int old = heights_.size();
  const int delta = count - old;
  QTextBlock firstBlock = d->findBlock(from);
  const int first = firstBlock.isValid() ? firstBlock.blockNumber() : count - 1;
  const QTextBlock endBlock = d->findBlock(from + charsAdded);
  const int last = std::max(first, endBlock.isValid() ? endBlock.blockNumber() : count - 1);
  if (delta > 0) {
    heights_.insert(first + 1, delta, estimate_);
    laid_.insert(laid_.begin() + first + 1, size_t(delta), Estimated);
    unlaid_ += delta;
  } else if (delta < 0) {
    const auto gone = laid_.begin() + first + 1;
    unlaid_ -= int(std::count(gone, gone - delta, std::uint8_t(Estimated)));
    laid_.erase(gone, gone - delta);
    heights_.erase(first + 1, -delta);
  }
  // The paragraphs after the change are renumbered; one of those it removed keeps nothing.
  if (keptShaping_ > first) keptShaping_ = keptShaping_ > first - delta ? keptShaping_ + delta : -1;
  for (int i = first; i <= last; ++i) markUnlaid(i);
  bool moved = delta != 0;
  QTextBlock b = firstBlock.isValid() ? firstBlock : d->lastBlock();
  for (int i = first; i <= std::min(last, first + kChangeBlocks - 1) && b.isValid(); ++i, b = b.next())
    moved |= layOut(b, i, i == last);
  const double top = blockTop(first);
  emit update(QRectF(0, top, kFar, moved ? kFar : blockTop(last + 1) - top));
  noteSize(oldTotal);
  if (unlaid_ && !slicesAfterPaint_) idle_.start(0);
}

void IncrementalLayout::placeLayout(const QTextBlock& b, int i) const {
  const QTextBlockFormat bf = b.blockFormat();
  b.layout()->setPosition(QPointF(leftMargin_ + bf.leftMargin(), blockTop(i) + bf.topMargin()));
}

QRectF IncrementalLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid() || block.document() != document()) return {};
  auto* self = const_cast<IncrementalLayout*>(this);
  const int i = block.blockNumber();
  if (i >= heights_.size()) return {};
  self->layOutBefore(i);
  const double oldTotal = heights_.total();
  if (self->layOut(block, i)) {
    emit self->update(QRectF(0, blockTop(i), kFar, kFar));
    self->noteSize(oldTotal);
  }
  placeLayout(block, i);
  const QTextBlockFormat bf = block.blockFormat();
  const qreal width = std::max<qreal>(0, std::max(pageWidth(), widest_) - leftMargin_ - rightMargin_ -
                                             bf.leftMargin() - bf.rightMargin());
  return QRectF(block.layout()->position(),
                QSizeF(width, std::max<qreal>(0, heights_.at(i) - bf.topMargin() - bf.bottomMargin())));
}

QRectF IncrementalLayout::frameBoundingRect(QTextFrame* frame) const {
  if (frame != document()->rootFrame()) return {};
  return QRectF(QPointF(0, 0), documentSize());
}

QSizeF IncrementalLayout::documentSize() const {
  const qreal width = std::max(pageWidth(), widest_ + leftMargin_ + rightMargin_);
  return QSizeF(width, topMargin_ + heights_.total() + bottomMargin_);
}

int IncrementalLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  if (heights_.size() == 0) return -1;
  auto* self = const_cast<IncrementalLayout*>(this);
  int i = heights_.find(point.y() - topMargin_);
  QTextBlock b = document()->findBlockByNumber(i);
  if (!b.isValid()) return -1;
  const double oldTotal = heights_.total();
  if (self->layOut(b, i)) {
    self->noteSize(oldTotal);
    i = heights_.find(point.y() - topMargin_);
    b = document()->findBlockByNumber(i);
    self->layOut(b, i);
  }
  placeLayout(b, i);
  const QTextLayout* tl = b.layout();
  const QPointF local = point - tl->position();
  const int lines = tl->lineCount();
  if (lines == 0) return accuracy == Qt::ExactHit ? -1 : b.position();
  // The last line that starts at or above the point.
  int lo = 0, hi = lines - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (tl->lineAt(mid).y() <= local.y()) lo = mid;
    else hi = mid - 1;
  }
  const QTextLine line = tl->lineAt(lo);
  if (accuracy == Qt::ExactHit) {
    const QRectF text = line.naturalTextRect();
    if (local.y() < text.top() || local.y() >= text.bottom() || local.x() < text.left() ||
        local.x() > text.right())
      return -1;
  }
  return b.position() + line.xToCursor(local.x());
}

void IncrementalLayout::draw(QPainter* painter, const PaintContext& context) {
  QTextDocument* d = document();
  if (heights_.size() == 0) return;
  const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, kFar, kFar);
  const int first = heights_.find(clip.top() - topMargin_);
  // Laid out before anything is painted, so every paragraph shown is in its place.
  const double oldTotal = heights_.total();
  bool changed = false;
  int end = first;
  {
    QTextBlock b = d->findBlockByNumber(first);
    for (; b.isValid() && blockTop(end) < clip.bottom(); b = b.next(), ++end) changed |= layOut(b, end);
  }
  if (changed) noteSize(oldTotal);

  const int cursorWidth = property("cursorWidth").isValid() ? property("cursorWidth").toInt() : 1;
  painter->save();
  painter->setPen(context.palette.color(QPalette::Text));
  QTextBlock b = d->findBlockByNumber(first);
  for (int i = first; i < end && b.isValid(); ++i, b = b.next()) {
    if (!b.isVisible()) continue;
    placeLayout(b, i);
    QTextLayout* tl = b.layout();
    const QTextBlockFormat bf = b.blockFormat();
    if (bf.hasProperty(QTextFormat::BackgroundBrush))
      painter->fillRect(QRectF(leftMargin_, blockTop(i), pageWidth() - leftMargin_ - rightMargin_, heights_.at(i)),
                        bf.background());
    const int start = b.position();
    const int length = b.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection& s : context.selections) {
      if (!s.cursor.hasSelection() && s.format.boolProperty(QTextFormat::FullWidthSelection)) {
        // A caret's whole line, as for a highlighted current line.
        const int at = s.cursor.position() - start;
        if (at < 0 || at >= length) continue;
        const QTextLine line = tl->lineForTextPosition(std::min(at, length - 1));
        if (!line.isValid()) continue;
        QTextLayout::FormatRange r;
        r.start = line.textStart();
        r.length = std::max(1, line.textLength());
        r.format = s.format;
        selections.append(r);
        continue;
      }
      const int from = std::max(s.cursor.selectionStart(), start);
      // The paragraph's end takes part, so a selection across it shows there too.
      const int to = std::min(s.cursor.selectionEnd(), start + length);
      if (from >= to) continue;
      QTextLayout::FormatRange r;
      r.start = from - start;
      r.length = to - from;
      r.format = s.format;
      selections.append(r);
    }
    tl->draw(painter, QPointF(), selections, clip);
    const int caret = context.cursorPosition;
    if (caret >= start && caret < start + length)
      tl->drawCursor(painter, QPointF(), caret - start, cursorWidth);
  }
  painter->restore();
  if (slicesAfterPaint_) {
    slicesAfterPaint_ = false;
    idle_.start(0);
  }
}

}  // namespace tavelin
