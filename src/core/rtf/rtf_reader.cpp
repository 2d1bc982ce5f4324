#include "core/rtf/rtf_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "core/text/code_pages.h"
#include "core/text/symbol_fonts.h"
#include "core/rtf/rtf_tokenizer.h"

namespace tavelin {

namespace {

// Deeper groups are still counted, so braces keep matching, but share the innermost state:
// no real document nests formatting this deep, and a fixed stack bounds memory and time.
constexpr std::size_t kMaxGroupDepth = 1024;
// Table sizes: far above any real document (Word itself stops near 32k fonts), low enough
// that a table-bloating file cannot exhaust memory.
constexpr std::size_t kMaxFonts = 16384;
constexpr std::size_t kMaxColors = 16384;
// Face names are short; the editor shows at most 31 characters of one.
constexpr std::size_t kMaxFontNameBytes = 255;
// Font sizes in half points: 1 pt to Word's maximum of 1638 pt.
constexpr int kMinHalfPoints = 2;
constexpr int kMaxHalfPoints = 3276;
constexpr int kDefaultHalfPoints = 24;
// Fields nest for real only a few levels (a page number in a hyperlink); deeper ones are
// read as plain groups.
constexpr std::size_t kMaxFieldNesting = 32;
// A field instruction is kept only to show SYMBOL and MACROBUTTON fields, which are short.
constexpr std::size_t kMaxFieldInstruction = 128;

enum class Dest : std::uint8_t {
  Body,            // text goes to the document
  FontTable,
  ColorTable,
  Skip,            // a destination we do not show
  Upr,             // \upr: the ANSI twin of a \ud group; only the \ud part is read
  FieldInst,       // a field's instruction: not shown, kept for SYMBOL and MACROBUTTON
  Shape,           // a drawing shape: its properties are not shown, its text box is
  ShapeName,       // a shape property's name (\sn): kept to tell a hidden shape
  ShapeValue,      // a shape property's value (\sv)
};

enum class Act : std::uint8_t {
  Ignore,
  Ansi, Mac, Pc, Pca, AnsiCpg, Deff,
  FontTable, ColorTable, SkipDest, ObjectData, Upr, Ud, Field, FieldInst,
  Font, FontCharset, FontCodePage,
  Red, Green, Blue,
  Plain, FontSize, Bold, Italic, Underline, UnderlineNone, Strike, Color,
  Pard, AlignLeft, AlignRight, AlignCenter, AlignJustify,
  Par, Line, Tab, Cell, Row, RowDefinition, InTable, TableLevel, FootnoteMark,
  // what the model does not keep: skipped and counted
  Picture, Object, Drawing, HeaderFooter, Note, Endnote,
  Shape, ShapeGroup, ShapeInstance, ShapeText, ShapeProperty, ShapePropertyName, ShapePropertyValue,
  Char,  // a fixed character, in `arg`
  Unicode, UnicodeSkip,
};

struct ControlWord {
  std::string_view name;
  Act act;
  bool destination;  // may follow \* and start a group of its own
  char32_t arg = 0;
};

constexpr ControlWord W(std::string_view n, Act a, char32_t arg = 0) { return {n, a, false, arg}; }
constexpr ControlWord D(std::string_view n, Act a = Act::SkipDest) { return {n, a, true, 0}; }

constexpr auto makeWordTable() {
  std::array words{
      // document
      W("ansi", Act::Ansi), W("mac", Act::Mac), W("pc", Act::Pc), W("pca", Act::Pca),
      W("ansicpg", Act::AnsiCpg), W("deff", Act::Deff),
      // tables of the header
      D("fonttbl", Act::FontTable), D("colortbl", Act::ColorTable),
      W("f", Act::Font), W("fcharset", Act::FontCharset), W("cpg", Act::FontCodePage),
      W("red", Act::Red), W("green", Act::Green), W("blue", Act::Blue),
      // character formatting
      W("plain", Act::Plain), W("fs", Act::FontSize), W("b", Act::Bold), W("i", Act::Italic),
      W("ul", Act::Underline), W("uld", Act::Underline), W("uldash", Act::Underline),
      W("uldashd", Act::Underline), W("uldashdd", Act::Underline), W("uldb", Act::Underline),
      W("ulhwave", Act::Underline), W("ulldash", Act::Underline), W("ulth", Act::Underline),
      W("ulthd", Act::Underline), W("ulthdash", Act::Underline), W("ulthdashd", Act::Underline),
      W("ulthdashdd", Act::Underline), W("ulthldash", Act::Underline),
      W("ululdbwave", Act::Underline), W("ulw", Act::Underline), W("ulwave", Act::Underline),
      W("ulnone", Act::UnderlineNone), W("strike", Act::Strike), W("striked", Act::Strike),
      W("cf", Act::Color),
      // paragraphs
      W("pard", Act::Pard), W("ql", Act::AlignLeft), W("qr", Act::AlignRight),
      W("qc", Act::AlignCenter), W("qj", Act::AlignJustify), W("qd", Act::AlignJustify),
      W("qk", Act::AlignJustify), W("qt", Act::AlignJustify),
      W("par", Act::Par), W("sect", Act::Par), W("page", Act::Par), W("column", Act::Par),
      W("line", Act::Line), W("lbr", Act::Line), W("tab", Act::Tab),
      W("cell", Act::Cell), W("nestcell", Act::Cell), W("row", Act::Row), W("nestrow", Act::Row),
      W("trowd", Act::RowDefinition), W("intbl", Act::InTable), W("itap", Act::TableLevel),
      W("chftn", Act::FootnoteMark), W("ftnalt", Act::Endnote),
      // characters
      W("emdash", Act::Char, 0x2014), W("endash", Act::Char, 0x2013),
      W("emspace", Act::Char, 0x2003), W("enspace", Act::Char, 0x2002),
      W("qmspace", Act::Char, 0x2005), W("bullet", Act::Char, 0x2022),
      W("lquote", Act::Char, 0x2018), W("rquote", Act::Char, 0x2019),
      W("ldblquote", Act::Char, 0x201C), W("rdblquote", Act::Char, 0x201D),
      W("zwj", Act::Char, 0x200D), W("zwnj", Act::Char, 0x200C),
      W("ltrmark", Act::Char, 0x200E), W("rtlmark", Act::Char, 0x200F),
      W("u", Act::Unicode), W("uc", Act::UnicodeSkip),
      // destinations whose text is shown
      D("field", Act::Field), D("fldinst", Act::FieldInst), D("fldrslt", Act::Ignore), D("upr", Act::Upr), D("ud", Act::Ud),
      D("nesttableprops", Act::Ignore), D("listtext", Act::Ignore), D("pntext", Act::Ignore),
      D("result", Act::Ignore), D("dptxbxtext", Act::Ignore),
      // objects: their data and names are skipped below, their \result is shown
      D("object", Act::Object),
      // shapes: the text of their text boxes is shown, the rest skipped
      D("shp", Act::Shape), D("shpgrp", Act::ShapeGroup), D("shpinst", Act::ShapeInstance),
      D("shptxt", Act::ShapeText), D("sp", Act::ShapeProperty), D("sn", Act::ShapePropertyName),
      D("sv", Act::ShapePropertyValue),
      // skipped whole and counted
      D("pict", Act::Picture), D("shppict", Act::Picture), D("do", Act::Drawing),
      D("header", Act::HeaderFooter), D("headerf", Act::HeaderFooter), D("headerl", Act::HeaderFooter),
      D("headerr", Act::HeaderFooter), D("footer", Act::HeaderFooter), D("footerf", Act::HeaderFooter),
      D("footerl", Act::HeaderFooter), D("footerr", Act::HeaderFooter), D("footnote", Act::Note),
      // destinations skipped whole
      D("aftncn"), D("aftnsep"), D("aftnsepc"), D("annotation"), D("atnauthor"), D("atndate"),
      D("atnicn"), D("atnid"), D("atnparent"), D("atnref"), D("atntime"), D("atrfend"),
      D("atrfstart"), D("author"), D("background"), D("bkmkend"), D("bkmkstart"),
      D("blipuid"), D("buptim"), D("category"), D("colorschememapping"), D("comment"),
      D("company"), D("creatim"), D("datafield"), D("datastore"), D("defchp"), D("defpap"),
      D("doccomm"), D("docvar"), D("ebcend"), D("ebcstart"),
      D("factoidname"), D("falt"), D("fchars"), D("ffdeftext"), D("ffentrymcr"), D("ffexitmcr"),
      D("ffformat"), D("ffhelptext"), D("ffl"), D("ffname"), D("ffstattext"), D("filetbl"),
      D("fldtype"), D("fname"), D("fontemb"), D("fontfile"),
      D("formfield"), D("ftncn"),
      D("ftnsep"), D("ftnsepc"), D("g"), D("generator"), D("gridtbl"),
      D("hl"), D("hlfr"), D("hlinkbase"), D("hlloc"),
      D("hlsrc"), D("hsv"), D("htmltag"), D("info"), D("keycode"), D("keywords"),
      D("latentstyles"), D("lchars"), D("levelnumbers"), D("leveltext"), D("lfolevel"),
      D("linkval"), D("list"), D("listlevel"), D("listname"), D("listoverride"),
      D("listoverridetable"), D("listpicture"), D("liststylename"), D("listtable"),
      D("lsdlockedexcept"), D("macc"), D("maccPr"), D("mailmerge"), D("manager"), D("mhtmltag"),
      D("mmath"), D("mmathPict"), D("mmathPr"), D("mnary"), D("moMath"), D("moMathPara"),
      D("mr"), D("nextfile"), D("nonesttables"), D("nonshppict"), D("objalias"), D("objclass"),
      D("objdata", Act::ObjectData), D("objname"), D("objsect"), D("objtime"), D("oldcprops"),
      D("oldpprops"), D("oldsprops"), D("oldtprops"), D("oleclsid"), D("operator"),
      D("panose"), D("password"), D("passwordhash"), D("pgdsc"), D("pgdsctbl"), D("picprop"),
      D("pn"), D("pnseclvl"), D("pntxta"), D("pntxtb"), D("printim"), D("private"),
      D("propname"), D("protend"), D("protstart"), D("protusertbl"), D("pxe"),
      D("revtbl"), D("revtim"), D("rsidtbl"), D("rxe"),
      D("shprslt"), D("staticval"),
      D("stylesheet"), D("subject"), D("svb"), D("tc"), D("template"), D("themedata"),
      D("title"), D("txe"), D("userprops"), D("wgrffmtfilter"), D("windowcaption"),
      D("writereservation"), D("writereservhash"), D("xe"), D("xform"), D("xmlattrname"),
      D("xmlattrvalue"), D("xmlclose"), D("xmlname"), D("xmlnstbl"), D("xmlopen"),
  };
  std::sort(words.begin(), words.end(),
            [](const ControlWord& a, const ControlWord& b) { return a.name < b.name; });
  return words;
}

constexpr auto kWords = makeWordTable();
static_assert(std::adjacent_find(kWords.begin(), kWords.end(),
                                 [](const ControlWord& a, const ControlWord& b) {
                                   return a.name == b.name;
                                 }) == kWords.end(),
              "each control word is listed once");

const ControlWord* findWord(std::string_view name) {
  auto it = std::lower_bound(kWords.begin(), kWords.end(), name,
                             [](const ControlWord& w, std::string_view n) { return w.name < n; });
  return it != kWords.end() && it->name == name ? &*it : nullptr;
}

struct GroupState {
  std::int32_t font = 0;
  std::int32_t color = -1;  // colour table index; -1 automatic
  std::int32_t uc = 1;      // fallback bytes after \uN
  std::int16_t halfPoints = kDefaultHalfPoints;
  bool hasFont = false;
  bool bold = false, italic = false, underline = false, strike = false;
  Alignment align = Alignment::Left;
  Dest dest = Dest::Body;
  Dest resume = Dest::Body;  // where \ud's text goes inside \upr
  // Object data named after the group's start, as in {\object\objdata 0102{\result ...}}:
  // its text is hidden up to the next opening brace, since no group is part of the data.
  bool inObjectData = false;
  bool inTable = false;   // the paragraph is in a table (\intbl)
  bool inObject = false;  // inside a counted object, whose pictures and shapes are its own
  bool textBox = false;   // this group is a text box's text (\shptxt); not passed on
};

// A shape being read: whether its text box showed anything, and whether it holds a picture.
struct ShapeState {
  std::size_t depth;
  std::uint64_t shownAt;
  bool picture = false;
  bool hidden = false;  // fHidden: its text box is not shown either
};

// Property values that tell something are short; the others (a shape's outline, its
// picture) may be long and are not kept.
constexpr std::size_t kMaxShapePropertyBytes = 32;

struct Font {
  FontName name;
  int charset = 0;
  int codePage = kCodePageWindowsLatin1;
  SymbolFace face = SymbolFace::None;  // a symbol-set face whose glyphs we know
};

struct FontDef {
  bool open = false;
  std::int32_t id = 0;
  int charset = 0;
  bool hasCharset = false;
  int codePage = 0;  // from \cpg; 0 when absent
  std::size_t depth = 0;
  std::string name;   // decoded so far
  std::string bytes;  // 8-bit bytes not yet decoded
  char32_t high = 0;  // a high surrogate waiting for its low half
};

struct FieldState {
  std::size_t depth;       // of the \field group
  std::uint64_t shownAt;   // the count of text bytes shown when the field began
  std::string instruction;
};

struct ColorDef {
  bool set = false;
  int r = 0, g = 0, b = 0;
};

bool isBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t') return false;
  return true;
}

bool isAscii(std::string_view s) {
  unsigned char acc = 0;
  for (char c : s) acc |= static_cast<unsigned char>(c);
  return acc < 0x80;
}

// What text may hold of a code point: surrogates, the non-characters U+FFFE and U+FFFF and
// values past U+10FFFF become U+FFFD.
char32_t textChar(char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF) return kReplacementChar;
  return c;
}

std::size_t encodeUtf8(char32_t c, char* buf) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
  if (c < 0x80) {
    buf[0] = char(c);
    return 1;
  }
  if (c < 0x800) {
    buf[0] = char(0xC0 | (c >> 6));
    buf[1] = char(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    buf[0] = char(0xE0 | (c >> 12));
    buf[1] = char(0x80 | ((c >> 6) & 0x3F));
    buf[2] = char(0x80 | (c & 0x3F));
    return 3;
  }
  buf[0] = char(0xF0 | (c >> 18));
  buf[1] = char(0x80 | ((c >> 12) & 0x3F));
  buf[2] = char(0x80 | ((c >> 6) & 0x3F));
  buf[3] = char(0x80 | (c & 0x3F));
  return 4;
}

void cutUtf8(std::string& s, std::size_t maxBytes) {
  if (s.size() <= maxBytes) return;
  std::size_t n = maxBytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

class Reader {
 public:
  Reader(std::string_view in, DocumentSink& sink) : in_(in), tok_(in), sink_(sink) {}

  RtfReadResult run(std::size_t start, bool truncatedInput) {
    if (truncatedInput)
      damage(in_.size(), "the file is larger than 256 MiB; only its start was read");
    tok_ = RtfTokenizer(in_, start);
    stack_.reserve(64);
    stack_.emplace_back();  // outside every group
    bool rootClosed = false;
    for (;;) {
      RtfToken t = tok_.next();
      if (t.kind == RtfTokenKind::End) break;
      if (!pending_.empty() && t.kind != RtfTokenKind::Text && t.kind != RtfTokenKind::HexByte)
        flushPending();
      if (fallbackSkip_ > 0 && skipFallback(t)) continue;
      if (ignorable_ && t.kind != RtfTokenKind::Word) ignorable_ = false;
      if (headerDepth_ && !headerContent_) noticeHeaderContent(t);
      // Blanks and \* leave a group at its start: the word after them may still open it.
      const bool keepsGroupStart = t.kind == RtfTokenKind::GroupOpen ||
                                   (t.kind == RtfTokenKind::Symbol && t.symbol == '*') ||
                                   (t.kind == RtfTokenKind::Text && isBlank(t.text));
      switch (t.kind) {
        case RtfTokenKind::GroupOpen: openGroup(); break;
        case RtfTokenKind::GroupClose:
          if (closeGroup()) rootClosed = true;
          break;
        case RtfTokenKind::Word: word(t); break;
        case RtfTokenKind::Symbol: symbol(t.symbol); break;
        case RtfTokenKind::HexByte: {
          if (t.byte == 0) break;  // a NUL is no character of a document
          char b = char(t.byte);
          text(std::string_view(&b, 1), true);
          break;
        }
        case RtfTokenKind::Text: text(t.text, false); break;
        case RtfTokenKind::Binary: break;  // picture and object data, never shown
        case RtfTokenKind::End: break;
      }
      if (!keepsGroupStart) groupStart_ = false;
      if (rootClosed) break;
    }
    finishText();
    while (!shapes_.empty()) finishShape();
    if (headerDepth_ && headerContent_) count(DroppedKind::HeadersFooters);
    if (noteDepth_) finishNote();
    endRun();
    sink_.endParagraph(paragraphAlignment_);
    if (tok_.binaryTruncated()) damage(in_.size(), "binary data is cut short");
    if (rootClosed) {
      std::size_t p = tok_.offset();
      while (p < in_.size() && (static_cast<unsigned char>(in_[p]) <= ' ')) ++p;
      if (p < in_.size()) damage(p, "text after the end of the document was ignored");
    } else {
      damage(in_.size(), "the file ends inside the document");
    }
    RtfReadResult r;
    r.status = damaged_ ? RtfStatus::Repaired : RtfStatus::Ok;
    r.errorOffset = errorOffset_;
    r.message = message_;
    r.dropped = dropped_;
    return r;
  }

 private:
  GroupState& st() { return stack_.back(); }
  Dest dest() const {
    return overflowSkip_ || stack_.back().inObjectData ? Dest::Skip : stack_.back().dest;
  }
  // Past the depth limit groups share the innermost state; a destination opened there is
  // remembered by its depth instead, so that its content stays out of the text.
  void setDest(Dest d) {
    if (overflow_ > 0) {
      if (!overflowSkip_) overflowSkip_ = depth();
    } else {
      st().dest = d;
    }
  }
  std::size_t depth() const { return stack_.size() - 1 + overflow_; }

  void damage(std::size_t at, const char* what) {
    if (damaged_) return;
    damaged_ = true;
    errorOffset_ = at;
    message_ = what;
  }

  // Consumes the fallback characters after \uN. Counting is by tokens, each byte of text
  // one, and a group boundary ends it, so a huge \uc costs nothing.
  bool skipFallback(RtfToken& t) {
    switch (t.kind) {
      case RtfTokenKind::GroupOpen:
      case RtfTokenKind::GroupClose:
      case RtfTokenKind::End:
        fallbackSkip_ = 0;
        return false;
      case RtfTokenKind::Text: {
        std::size_t n = std::min<std::size_t>(std::size_t(fallbackSkip_), t.text.size());
        fallbackSkip_ -= std::int32_t(n);
        t.text.remove_prefix(n);
        return t.text.empty();
      }
      default:
        --fallbackSkip_;
        return true;
    }
  }

  void openGroup() {
    groupStart_ = true;
    st().inObjectData = false;
    if (stack_.size() < kMaxGroupDepth) {
      stack_.push_back(stack_.back());
      stack_.back().textBox = false;
    } else {
      ++overflow_;
    }
  }

  // True when the document's root group closed.
  bool closeGroup() {
    if (fontDef_.open && fontDef_.depth == depth()) finishFontDef();
    if (overflowSkip_ == depth()) overflowSkip_ = 0;
    if (!fields_.empty() && fields_.back().depth == depth()) finishField();
    if (!shapes_.empty() && shapes_.back().depth == depth()) finishShape();
    if (propertyDepth_ == depth()) finishShapeProperty();
    if (headerDepth_ == depth()) {
      if (headerContent_) count(DroppedKind::HeadersFooters);
      headerDepth_ = 0;
    }
    if (noteDepth_ && noteDepth_ == depth()) finishNote();
    if (overflow_ > 0) {
      --overflow_;
      return false;
    }
    if (stack_.size() <= 1) return true;  // a closer with no group open: never pop the base
    const Dest closed = st().dest;
    const bool textBox = st().textBox;
    stack_.pop_back();
    formatDirty_ = true;
    if (closed == Dest::ColorTable && colorDef_.set) finishColorDef();
    if (textBox) {
      // The box's last paragraph ends with it, so what follows the box starts another.
      --textBoxes_;
      if (paragraphHasText_) endParagraph();
    }
    return stack_.size() == 1;
  }

  // ---- what the model does not keep

  void count(DroppedKind kind) {
    if (!st().inObject) ++dropped_[kind];
  }

  // A shape whose text box showed nothing is lost on a save, as a picture when it holds one.
  void finishShape() {
    const ShapeState shape = shapes_.back();
    shapes_.pop_back();
    if (shown_ == shape.shownAt) count(shape.picture ? DroppedKind::Pictures : DroppedKind::Shapes);
  }

  void finishShapeProperty() {
    propertyDepth_ = 0;
    if (propertyName_ == "fHidden" && !shapes_.empty() && propertyValue_.rfind('1', 0) == 0) shapes_.back().hidden = true;
  }

  void shapePropertyText(std::string& into, std::string_view s) {
    into.append(s.substr(0, kMaxShapePropertyBytes - std::min(kMaxShapePropertyBytes, into.size())));
  }

  // A note is a footnote unless \ftnalt in it makes it an endnote, which only its end can tell.
  void finishNote() {
    count(endnote_ ? DroppedKind::Endnotes : DroppedKind::Footnotes);
    noteDepth_ = 0;
  }

  // Headers and footers count only when they hold something: some writers leave empty ones.
  void noticeHeaderContent(const RtfToken& t) {
    switch (t.kind) {
      case RtfTokenKind::Text: headerContent_ = !isBlank(t.text); break;
      case RtfTokenKind::HexByte: headerContent_ = true; break;
      case RtfTokenKind::Word:
        headerContent_ = t.text == "u" || t.text == "chpgn" || t.text == "chdate" || t.text == "chtime" ||
                         t.text == "pict" || t.text == "shp" || t.text == "object";
        break;
      default: break;
    }
  }

  // A table starts with its first row or cell; its rows follow one another until a
  // paragraph outside it has text or ends.
  void enterTable() {
    if (tableOpen_) return;
    tableOpen_ = true;
    count(DroppedKind::Tables);
  }
  void leaveTableUnlessInIt() {
    if (!rowOpen_ && !st().inTable && textBoxes_ == 0) tableOpen_ = false;
  }

  void symbol(char c) {
    if (c == '*') {
      ignorable_ = true;
      return;
    }
    if (dest() == Dest::FontTable) {
      if (c == '\\' || c == '{' || c == '}') fontText(std::string_view(&c, 1), false);
      return;
    }
    if (dest() == Dest::FieldInst) {
      if (c == '\\' || c == '{' || c == '}') fieldText(std::string_view(&c, 1));
      return;
    }
    if (dest() != Dest::Body) return;
    switch (c) {
      case '\\': case '{': case '}': out(std::string_view(&c, 1)); break;
      case '~': outChar(0x00A0); break;
      case '-': outChar(0x00AD); break;
      case '_': outChar(0x2011); break;
      case '\n': endParagraph(); break;
      default: break;  // \| \: and others carry nothing we show
    }
  }

  void text(std::string_view s, bool fromHex) {
    switch (dest()) {
      case Dest::Body:
        if (formatDirty_) refreshFormat();
        if (pending_.empty() && !fromHex && codePage_->asciiIsAscii() && isAscii(s)) {
          out(s);
        } else {
          pending_.append(s);
        }
        break;
      case Dest::FontTable: fontText(s, fromHex); break;
      case Dest::FieldInst: fieldText(s); break;
      case Dest::ShapeName: shapePropertyText(propertyName_, s); break;
      case Dest::ShapeValue: shapePropertyText(propertyValue_, s); break;
      case Dest::ColorTable:
        if (!fromHex)
          for (char c : s)
            if (c == ';') finishColorDef();
        break;
      default: break;
    }
  }

  void word(const RtfToken& t) {
    const bool ignorable = ignorable_;
    ignorable_ = false;
    const ControlWord* w = t.overlong ? nullptr : findWord(t.text);
    // \* marks the destination that follows an opening brace; elsewhere in a group it only
    // says that the next word may be ignored when unknown, as every unknown word is.
    if (ignorable && groupStart_ && (!w || !w->destination)) {
      setDest(Dest::Skip);
      return;
    }
    if (!w) return;
    if (w->act == Act::Endnote && noteDepth_) endnote_ = true;
    const Dest dest = this->dest();
    if (w->destination) {
      // A picture shape holds its picture in a property (pib), whose value is not shown.
      if (w->act == Act::Picture && !shapes_.empty() && (dest == Dest::Shape || dest == Dest::ShapeValue))
        shapes_.back().picture = true;
      if (dest == Dest::Skip) return;
      if (dest == Dest::Upr) {
        if (w->act == Act::Ud && overflow_ == 0) st().dest = st().resume;
        return;
      }
      switch (w->act) {
        case Act::FontTable:
          setDest(Dest::FontTable);
          break;
        case Act::ColorTable:
          setDest(Dest::ColorTable);
          colorDef_ = {};
          break;
        case Act::Upr:
          st().resume = dest;
          setDest(Dest::Upr);
          break;
        case Act::SkipDest:
          setDest(Dest::Skip);
          break;
        case Act::ObjectData:
          if (groupStart_ || overflow_ > 0)
            setDest(Dest::Skip);
          else
            st().inObjectData = true;
          break;
        case Act::Field:
          if (dest == Dest::Body && fields_.size() < kMaxFieldNesting)
            fields_.push_back({depth(), shown_, {}});
          break;
        case Act::FieldInst:
          setDest(dest == Dest::Body && !fields_.empty() && fields_.back().depth + 1 == depth()
                      ? Dest::FieldInst
                      : Dest::Skip);
          break;
        case Act::Picture:
        case Act::Drawing:
          if (dest == Dest::Body) count(w->act == Act::Picture ? DroppedKind::Pictures : DroppedKind::Shapes);
          setDest(Dest::Skip);
          break;
        case Act::Object:
          // The object's result is shown; the object itself, with any picture of it, is lost.
          if (dest == Dest::Body) {
            count(DroppedKind::Objects);
            st().inObject = true;
          }
          break;
        case Act::Note:
          // The mark (\chftn) stays in the text as the note's number; the note goes.
          if (dest == Dest::Body && !noteDepth_) {
            noteDepth_ = depth();
            endnote_ = false;
          }
          setDest(Dest::Skip);
          break;
        case Act::HeaderFooter:
          if (dest == Dest::Body && !headerDepth_ && !st().inObject) {
            headerDepth_ = depth();
            headerContent_ = false;
          }
          setDest(Dest::Skip);
          break;
        case Act::Shape:
        case Act::ShapeGroup:
          if (dest != Dest::Body && dest != Dest::Shape) {
            setDest(Dest::Skip);
            break;
          }
          // A group counts by its shapes.
          if (w->act == Act::Shape) shapes_.push_back({depth(), shown_});
          setDest(Dest::Shape);
          break;
        case Act::ShapeInstance:
          setDest(dest == Dest::Shape ? Dest::Shape : Dest::Skip);
          break;
        case Act::ShapeProperty:
          if (dest != Dest::Shape || propertyDepth_) {
            setDest(Dest::Skip);
            break;
          }
          propertyDepth_ = depth();
          propertyName_.clear();
          propertyValue_.clear();
          break;
        case Act::ShapePropertyName:
        case Act::ShapePropertyValue:
          if (dest != Dest::Shape || !propertyDepth_) {
            setDest(Dest::Skip);
            break;
          }
          setDest(w->act == Act::ShapePropertyName ? Dest::ShapeName : Dest::ShapeValue);
          break;
        case Act::ShapeText:
          if (dest != Dest::Shape || overflow_ > 0 || (!shapes_.empty() && shapes_.back().hidden)) {
            setDest(Dest::Skip);
            break;
          }
          // The box's text stands where the box does, as paragraphs of its own.
          if (paragraphHasText_) endParagraph();
          st().dest = Dest::Body;
          st().textBox = true;
          ++textBoxes_;
          break;
        default:
          break;  // \field, \fldrslt, \listtext, \result ...: their text is read where it stands
      }
      return;
    }
    switch (dest) {
      case Dest::Body: bodyWord(*w, t); break;
      case Dest::FontTable: fontWord(*w, t); break;
      case Dest::ColorTable: colorWord(*w, t); break;
      default: break;
    }
  }

  static bool onOff(const RtfToken& t) { return !t.hasParam || t.param != 0; }

  void bodyWord(const ControlWord& w, const RtfToken& t) {
    GroupState& s = st();
    switch (w.act) {
      case Act::Ansi: docCodePage_ = 1252; break;
      case Act::Mac: docCodePage_ = 10000; break;
      case Act::Pc: docCodePage_ = 437; break;
      case Act::Pca: docCodePage_ = 850; break;
      case Act::AnsiCpg:
        docCodePage_ = t.hasParam && CodePage::isSupported(t.param) ? t.param : kCodePageWindowsLatin1;
        formatDirty_ = true;
        break;
      case Act::Deff:
        deff_ = t.hasParam ? t.param : 0;
        formatDirty_ = true;
        break;
      case Act::Font:
        s.font = t.hasParam ? t.param : 0;
        s.hasFont = true;
        formatDirty_ = true;
        break;
      case Act::Plain:
        s.hasFont = false;
        s.halfPoints = kDefaultHalfPoints;
        s.bold = s.italic = s.underline = s.strike = false;
        s.color = -1;
        formatDirty_ = true;
        break;
      case Act::FontSize: {
        // No size or a size of zero means the default; others are clamped to what a face can have.
        int v = t.hasParam && t.param > 0 ? std::clamp(t.param, kMinHalfPoints, kMaxHalfPoints)
                                          : kDefaultHalfPoints;
        s.halfPoints = std::int16_t(v);
        formatDirty_ = true;
        break;
      }
      case Act::Bold: s.bold = onOff(t); formatDirty_ = true; break;
      case Act::Italic: s.italic = onOff(t); formatDirty_ = true; break;
      case Act::Underline: s.underline = onOff(t); formatDirty_ = true; break;
      case Act::UnderlineNone: s.underline = false; formatDirty_ = true; break;
      case Act::Strike: s.strike = onOff(t); formatDirty_ = true; break;
      case Act::Color:
        s.color = t.hasParam ? t.param : 0;
        formatDirty_ = true;
        break;
      case Act::Pard:
        setAlignment(Alignment::Left);
        s.inTable = false;
        break;
      case Act::AlignLeft: setAlignment(Alignment::Left); break;
      case Act::AlignRight: setAlignment(Alignment::Right); break;
      case Act::AlignCenter: setAlignment(Alignment::Center); break;
      case Act::AlignJustify: setAlignment(Alignment::Justify); break;
      case Act::Par:
        if (tableOpen_) leaveTableUnlessInIt();
        endParagraph();
        break;
      case Act::Row:
        pendingTabs_ = 0;
        rowOpen_ = false;
        enterTable();
        endParagraph();
        break;
      case Act::RowDefinition:
        rowOpen_ = true;
        enterTable();
        break;
      case Act::InTable:
        s.inTable = true;
        enterTable();
        break;
      case Act::TableLevel:
        s.inTable = !t.hasParam || t.param > 0;
        if (s.inTable) enterTable();
        break;
      case Act::Line: out("\n"); break;
      case Act::Tab: out("\t"); break;
      case Act::Cell:
        // The tab goes in only when more of the row follows, so a row ends without one.
        ++pendingTabs_;
        rowOpen_ = true;
        enterTable();
        break;
      case Act::Char: outChar(w.arg); break;
      case Act::FootnoteMark: {
        // The mark in the text shows the note's number; the note itself is not shown.
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, ++footnotes_);
        (void)ec;
        out(std::string_view(buf, std::size_t(end - buf)));
        break;
      }
      case Act::Unicode: unicode(t); break;
      case Act::UnicodeSkip: s.uc = t.hasParam ? std::max(0, t.param) : 1; break;
      default: break;
    }
  }

  void setAlignment(Alignment a) {
    st().align = a;
    paragraphAlignment_ = a;
  }

  // \uN: N is a signed 16-bit number; a pair of surrogates makes one character.
  void unicode(const RtfToken& t) {
    fallbackSkip_ = st().uc;
    if (!t.hasParam) return;
    std::int64_t v = t.param;
    if (v < -32768 || v > 65535) {
      outChar(kReplacementChar);
      return;
    }
    if (v < 0) v += 65536;
    if (v == 0) return;
    const auto c = char32_t(v);
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (highSurrogate_) outChar(kReplacementChar);
      highSurrogate_ = c;
      return;
    }
    if (c >= 0xDC00 && c <= 0xDFFF) {
      if (highSurrogate_) {
        const char32_t full = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00);
        highSurrogate_ = 0;
        outChar(full);
      } else {
        outChar(kReplacementChar);
      }
      return;
    }
    if (c == 0xFFFE || c == 0xFFFF) {
      outChar(kReplacementChar);
      return;
    }
    // The line and paragraph separators are what the model's line break and paragraph end mean.
    if (c == 0x2028) {
      out("\n");
      return;
    }
    if (c == 0x2029) {
      if (dest() == Dest::Body) endParagraph();
      return;
    }
    if (c >= 0xF020 && c <= 0xF0FF) {
      // A symbol face's glyph by its private-use code.
      if (formatDirty_) refreshFormat();
      if (const char32_t mapped = symbolFaceChar(face_, std::uint8_t(c - 0xF000))) {
        char buf[4];
        outFaceless(std::string_view(buf, encodeUtf8(mapped, buf)));
        return;
      }
    }
    outChar(c);
  }

  void fieldText(std::string_view s) {
    if (fields_.empty()) return;
    std::string& instr = fields_.back().instruction;
    instr.append(s.substr(0, kMaxFieldInstruction - std::min(kMaxFieldInstruction, instr.size())));
  }

  // Fields whose result is empty and whose text Word shows without computing anything:
  // SYMBOL shows its character, MACROBUTTON its button text.
  void finishField() {
    FieldState f = std::move(fields_.back());
    fields_.pop_back();
    std::string_view in = f.instruction;
    skipSpaces(in);
    if (std::string_view link = in; takeKeyword(link, "HYPERLINK")) count(DroppedKind::Links);
    if (shown_ != f.shownAt || dest() != Dest::Body) return;
    if (takeKeyword(in, "SYMBOL")) {
      if (const char32_t c = symbolFieldChar(in)) outChar(c);
    } else if (takeKeyword(in, "MACROBUTTON")) {
      skipSpaces(in);
      while (!in.empty() && in.front() != ' ') in.remove_prefix(1);  // the macro's name
      skipSpaces(in);
      while (!in.empty() && in.back() == ' ') in.remove_suffix(1);
      if (in.empty()) return;
      if (formatDirty_) refreshFormat();
      decoded_.clear();
      codePage_->decodeAppend(in, decoded_);
      out(decoded_);
    }
  }

  static void skipSpaces(std::string_view& in) {
    while (!in.empty() && (in.front() == ' ' || in.front() == '\t')) in.remove_prefix(1);
  }

  static bool takeKeyword(std::string_view& in, std::string_view keyword) {
    if (in.size() <= keyword.size() || in[keyword.size()] != ' ') return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
      if ((in[i] & ~0x20) != keyword[i]) return false;
    in.remove_prefix(keyword.size());
    return true;
  }

  static char32_t symbolFieldChar(std::string_view in) {
    skipSpaces(in);
    int base = 10;
    if (in.size() > 2 && in[0] == '0' && (in[1] | 0x20) == 'x') {
      base = 16;
      in.remove_prefix(2);
    }
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), v, base);
    if (ec != std::errc() || v == 0 || v > 0x10FFFF) return 0;
    const std::string_view switches(end, std::size_t(in.data() + in.size() - end));
    if (switches.find("\\j") != std::string_view::npos && v > 0xFF)
      return CodePage::get(932).pair(std::uint8_t(v >> 8), std::uint8_t(v & 0xFF));
    if (switches.find("\\u") != std::string_view::npos || v > 0xFF) return char32_t(v);
    return CodePage::get(kCodePageWindowsLatin1).single(std::uint8_t(v));
  }

  void fontWord(const ControlWord& w, const RtfToken& t) {
    switch (w.act) {
      case Act::Font:
        if (fontDef_.open) finishFontDef();
        fontDef_ = {};
        fontDef_.open = true;
        fontDef_.id = t.hasParam ? t.param : 0;
        fontDef_.depth = depth();
        break;
      case Act::FontCharset:
        fontDef_.charset = t.hasParam ? t.param : 0;
        fontDef_.hasCharset = true;
        break;
      case Act::FontCodePage: fontDef_.codePage = t.hasParam ? t.param : 0; break;
      case Act::UnicodeSkip: st().uc = t.hasParam ? std::max(0, t.param) : 1; break;
      case Act::Unicode: {
        fallbackSkip_ = std::max(0, st().uc);
        if (!fontDef_.open || !t.hasParam) break;
        std::int64_t v = t.param;
        if (v < 0) v += 65536;
        if (v <= 0 || v > 0xFFFF) break;
        decodeFontBytes();
        auto c = char32_t(v);
        if (c >= 0xDC00 && c <= 0xDFFF && fontDef_.high) {
          c = 0x10000 + ((fontDef_.high - 0xD800) << 10) + (c - 0xDC00);
          fontDef_.high = 0;
        }
        flushFontHigh();
        if (c >= 0xD800 && c <= 0xDBFF) {
          fontDef_.high = c;
        } else if (fontDef_.name.size() < kMaxFontNameBytes) {
          appendUtf8(fontDef_.name, textChar(c));
        }
        break;
      }
      default: break;
    }
  }

  int fontDefCodePage() const {
    if (fontDef_.codePage && CodePage::isSupported(fontDef_.codePage)) return fontDef_.codePage;
    if (fontDef_.hasCharset) {
      int cp = codePageOfCharset(fontDef_.charset);
      if (cp) return cp;
    }
    return docCodePage_;
  }

  // A high surrogate not followed by its low half.
  void flushFontHigh() {
    if (!fontDef_.high) return;
    fontDef_.high = 0;
    if (fontDef_.name.size() < kMaxFontNameBytes) appendUtf8(fontDef_.name, kReplacementChar);
  }

  void decodeFontBytes() {
    if (fontDef_.bytes.empty()) return;
    // A symbol font's own name is in plain letters.
    int cp = fontDefCodePage();
    if (cp == kCodePageSymbol) cp = kCodePageWindowsLatin1;
    CodePage::get(cp).decodeAppend(fontDef_.bytes, fontDef_.name);
    fontDef_.bytes.clear();
  }

  void fontText(std::string_view s, bool fromHex) {
    if (!fontDef_.open) return;
    flushFontHigh();
    for (char c : s) {
      if (c == ';' && !fromHex) {
        finishFontDef();
        return;  // the rest of an entry after its ';' names nothing
      }
      if (fontDef_.bytes.size() + fontDef_.name.size() < kMaxFontNameBytes) fontDef_.bytes += c;
    }
  }

  void finishFontDef() {
    decodeFontBytes();
    flushFontHigh();
    fontDef_.open = false;
    if (fonts_.size() >= kMaxFonts && !fonts_.count(fontDef_.id)) return;
    Font f;
    cutUtf8(fontDef_.name, kMaxFontNameBytes);
    f.name = fontDef_.name;
    fontDef_.name.clear();
    f.charset = fontDef_.hasCharset ? fontDef_.charset : 0;
    f.codePage = fontDefCodePage();
    if (f.codePage == kCodePageSymbol) f.face = symbolFaceNamed(f.name);
    fonts_[fontDef_.id] = std::move(f);  // a repeated number: the last entry wins
    formatDirty_ = true;
  }

  void colorWord(const ControlWord& w, const RtfToken& t) {
    const int v = t.hasParam ? std::clamp(t.param, 0, 255) : 0;
    switch (w.act) {
      case Act::Red: colorDef_.r = v; colorDef_.set = true; break;
      case Act::Green: colorDef_.g = v; colorDef_.set = true; break;
      case Act::Blue: colorDef_.b = v; colorDef_.set = true; break;
      default: break;
    }
  }

  void finishColorDef() {
    if (colors_.size() < kMaxColors)
      colors_.push_back(colorDef_.set ? TextColor::rgb(std::uint8_t(colorDef_.r),
                                                       std::uint8_t(colorDef_.g),
                                                       std::uint8_t(colorDef_.b))
                                      : TextColor::autoColor());
    colorDef_ = {};
    formatDirty_ = true;
  }

  // ---- building the document

  const Font* fontFor(const GroupState& s) const {
    auto it = fonts_.find(s.hasFont ? s.font : deff_);
    if (it == fonts_.end()) it = fonts_.find(deff_);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  void refreshFormat() {
    const GroupState& s = st();
    CharFormat f;
    if (const Font* font = fontFor(s)) {
      f.fontName = font->name;
      f.charset = font->charset;
      codePage_ = &CodePage::get(font->codePage);
      face_ = font->face;
    } else {
      codePage_ = &CodePage::get(docCodePage_);
      face_ = SymbolFace::None;
    }
    f.halfPoints = s.halfPoints;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    f.strike = s.strike;
    if (s.color >= 0 && std::size_t(s.color) < colors_.size()) f.color = colors_[std::size_t(s.color)];
    formatDirty_ = false;
    if (!(f == format_)) {
      format_ = std::move(f);
      runMatches_ = false;
    }
  }

  void flushPending() {
    if (formatDirty_) refreshFormat();
    decoded_.clear();
    if (face_ != SymbolFace::None) {
      flushSymbols();
      return;
    }
    codePage_->decodeAppend(pending_, decoded_);
    pending_.clear();
    out(decoded_);
  }

  // The glyphs of a symbol face that Unicode has a character for go out as that character,
  // in no face of their own, since the symbol face draws them only by its private-use
  // codes; the others keep the face and their code.
  void flushSymbols() {
    bool mapped = false;
    auto emit = [this, &mapped] {
      if (decoded_.empty()) return;
      if (mapped) {
        outFaceless(decoded_);
      } else {
        out(decoded_);
      }
      decoded_.clear();
    };
    for (char b : pending_) {
      char32_t c = symbolFaceChar(face_, std::uint8_t(b));
      if ((c != 0) != mapped) {
        emit();
        mapped = c != 0;
      }
      appendUtf8(decoded_, textChar(c ? c : codePage_->single(std::uint8_t(b))));
    }
    emit();
    pending_.clear();
  }

  void outFaceless(std::string_view s) {
    CharFormat face = format_;
    format_.fontName.clear();
    format_.charset = 0;
    runMatches_ = false;
    out(s);
    format_ = std::move(face);
    runMatches_ = false;
  }

  void outChar(char32_t c) {
    char buf[4];
    out(std::string_view(buf, encodeUtf8(textChar(c), buf)));
  }

  void out(std::string_view s) {
    if (dest() != Dest::Body) return;
    paragraphHasText_ = true;
    if (tableOpen_) leaveTableUnlessInIt();
    if (highSurrogate_) {
      highSurrogate_ = 0;
      outChar(kReplacementChar);
    }
    if (formatDirty_) refreshFormat();
    if (!runMatches_) {
      if (!runOpen_ || !(runFormat_ == format_)) {
        endRun();
        runFormat_ = format_;
        runOpen_ = true;
      }
      runMatches_ = true;
    }
    std::string& r = runText_;
    if (pendingTabs_) {
      r.append(std::size_t(pendingTabs_), '\t');
      pendingTabs_ = 0;
    }
    r.append(s);
    shown_ += s.size();
    paragraphAlignment_ = st().align;
  }

  // Hands the run being built to the sink; the next text starts another.
  void endRun() {
    if (!runOpen_) return;
    sink_.reached(tok_.offset());
    sink_.run(std::move(runText_), runFormat_);
    runText_.clear();
    runOpen_ = false;
  }

  void endParagraph() {
    if (highSurrogate_) {
      highSurrogate_ = 0;
      outChar(kReplacementChar);
    }
    pendingTabs_ = 0;
    paragraphHasText_ = false;
    endRun();
    sink_.reached(tok_.offset());
    sink_.endParagraph(paragraphAlignment_);
    paragraphAlignment_ = st().align;
    runMatches_ = false;
  }

  void finishText() {
    if (!pending_.empty()) flushPending();
    if (highSurrogate_) {
      highSurrogate_ = 0;
      if (dest() == Dest::Body) outChar(kReplacementChar);
    }
    if (fontDef_.open) finishFontDef();
  }

  std::string_view in_;
  RtfTokenizer tok_;
  std::vector<GroupState> stack_;
  std::size_t overflow_ = 0;
  std::size_t overflowSkip_ = 0;  // depth of a skipped destination opened past the limit
  bool ignorable_ = false;
  bool groupStart_ = false;  // no word, symbol or text but blanks and \* since the last '{'
  std::int32_t fallbackSkip_ = 0;
  int docCodePage_ = kCodePageWindowsLatin1;
  std::int32_t deff_ = 0;
  std::unordered_map<std::int32_t, Font> fonts_;
  std::vector<TextColor> colors_;
  FontDef fontDef_;
  ColorDef colorDef_;

  DocumentSink& sink_;
  // The paragraph and run being read: the run's text grows until the format changes.
  Alignment paragraphAlignment_ = Alignment::Left;
  bool runOpen_ = false;
  std::string runText_;
  CharFormat runFormat_;
  CharFormat format_;
  bool formatDirty_ = true;
  bool runMatches_ = false;
  const CodePage* codePage_ = &CodePage::get(kCodePageWindowsLatin1);
  std::string pending_;
  std::string decoded_;
  char32_t highSurrogate_ = 0;
  int pendingTabs_ = 0;
  int footnotes_ = 0;
  std::uint64_t shown_ = 0;  // text bytes shown so far
  std::vector<FieldState> fields_;
  SymbolFace face_ = SymbolFace::None;  // of the current format's font
  bool paragraphHasText_ = false;

  // What the document does not keep, counted as it is read.
  DroppedContent dropped_;
  bool tableOpen_ = false;
  bool rowOpen_ = false;  // since a row's definition or cell, until its end
  std::vector<ShapeState> shapes_;
  int textBoxes_ = 0;     // open text boxes
  std::size_t propertyDepth_ = 0;  // of the shape property being read; 0 when none
  std::string propertyName_, propertyValue_;
  std::size_t headerDepth_ = 0;  // of the header or footer being skipped; 0 when none
  bool headerContent_ = false;
  std::size_t noteDepth_ = 0;  // of the footnote or endnote being skipped; 0 when none
  bool endnote_ = false;

  bool damaged_ = false;
  std::size_t errorOffset_ = 0;
  std::string message_;
};

std::size_t rtfStart(std::string_view bytes) {
  std::size_t p = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") p = 3;
  while (p < bytes.size() && (bytes[p] == ' ' || bytes[p] == '\t' || bytes[p] == '\r' || bytes[p] == '\n'))
    ++p;
  return p;
}

}  // namespace

bool opensAsRtf(std::string_view bytes) { return bytes.substr(rtfStart(bytes), 5) == "{\\rtf"; }

bool looksLikeRtf(std::string_view bytes) {
  // "{\rtf" and nothing after it is a header cut short, not a document.
  return opensAsRtf(bytes) && bytes.size() > rtfStart(bytes) + 5;
}

RtfReadResult readRtf(std::string_view bytes, DocumentSink& sink) {
  if (!looksLikeRtf(bytes)) {
    RtfReadResult r;
    r.status = RtfStatus::NotRtf;
    r.message = "not an RTF document";
    return r;
  }
  const bool tooLarge = bytes.size() > kMaxRtfInputBytes;
  if (tooLarge) bytes = bytes.substr(0, kMaxRtfInputBytes);
  Reader reader(bytes, sink);
  return reader.run(rtfStart(bytes), tooLarge);
}

RtfReadResult readRtf(std::string_view bytes) {
  DocumentBuilder builder;
  RtfReadResult r = readRtf(bytes, builder);
  if (r.status != RtfStatus::NotRtf) r.document = builder.take();
  return r;
}

}  // namespace tavelin
