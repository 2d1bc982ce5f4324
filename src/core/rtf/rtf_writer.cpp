#include "core/rtf/rtf_writer.h"

#include "core/text/code_pages.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelin {

namespace {

bool isCbtFace(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'c' && (name[1] | 0x20) == 'b' && (name[2] | 0x20) == 't';
}

class Writer {
 public:
  std::string run(const Document& doc) {
    collectTables(doc);
    out_.reserve(estimateSize(doc));
    // The blank after \deff0 is only its delimiter, but it keeps every file we
    // write from passing for a word list, whose first two lines have no blank.
    out_ += "{\\rtf1\\ansi\\ansicpg1252\\deff0 ";
    writeFontTable();
    writeColorTable();
    // Readers take a file without a generator for one of an old word processor's:
    // LibreOffice then reads a run of blanks as blanks and narrow spaces by
    // turns, which breaks the sheet's columns.
    out_ += "{\\*\\generator Tavelin 2.0;}";
    out_ += '\n';
    for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
      const Paragraph& para = doc.paragraphs[p];
      if (p == 0 || para.alignment != alignment_) {
        // \plain too: some readers (pandoc) drop the character formatting at \pard, so all
        // readers start the paragraph from the defaults.
        word("\\pard\\plain");
        word(alignmentWord(para.alignment));
        alignment_ = para.alignment;
        resetCharacterState();
      }
      for (const Run& r : para.runs) {
        if (r.text.empty()) continue;
        writeFormat(r.format);
        writeText(r.text, false, symbolFont_);
      }
      if (p + 1 < doc.paragraphs.size()) {
        word("\\par");
        out_ += '\n';
        pendingDelimiter_ = false;
      }
    }
    out_ += "}\n";
    return std::move(out_);
  }

 private:
  struct Face {
    std::string name;
    int charset;
    bool operator<(const Face& o) const {
      return charset != o.charset ? charset < o.charset : name < o.name;
    }
  };

  static std::string_view alignmentWord(Alignment a) {
    switch (a) {
      case Alignment::Right: return "\\qr";
      case Alignment::Center: return "\\qc";
      case Alignment::Justify: return "\\qj";
      case Alignment::Left: break;
    }
    return "\\ql";
  }

  static std::uint32_t colorKey(const TextColor& c) {
    return std::uint32_t(c.r) | (std::uint32_t(c.g) << 8) | (std::uint32_t(c.b) << 16);
  }

  static std::size_t estimateSize(const Document& doc) {
    std::size_t n = 256;
    for (const Paragraph& p : doc.paragraphs) {
      n += 8 + p.runs.size() * 8;
      for (const Run& r : p.runs) n += r.text.size() + r.text.size() / 8;
    }
    return n;
  }

  void collectTables(const Document& doc) {
    for (const Paragraph& p : doc.paragraphs)
      for (const Run& r : p.runs) {
        if (r.text.empty()) continue;
        const CharFormat& f = r.format;
        if (!(lastFace_ && lastFace_->first.name == f.fontName && lastFace_->first.charset == f.charset)) {
          auto [it, added] = faces_.try_emplace(Face{f.fontName, f.charset}, int(faceOrder_.size()));
          if (added) faceOrder_.push_back(&it->first);
          lastFace_ = &*it;
        }
        if (!f.color.automatic && !(f.color == lastColor_)) {
          auto [it, added] = colors_.try_emplace(colorKey(f.color), int(colorOrder_.size()) + 1);
          if (added) colorOrder_.push_back(f.color);
          lastColor_ = f.color;
        }
      }
  }

  void writeFontTable() {
    out_ += "{\\fonttbl";
    for (std::size_t i = 0; i < faceOrder_.size(); ++i) {
      const Face& f = *faceOrder_[i];
      out_ += "{\\f";
      number(int(i));
      // The CBT face is the fixed-pitch one of computer-based tests; saying so
      // lets readers without it pick a fixed-pitch face too, so the sheet's
      // columns stay aligned.
      const bool fixedPitch = isCbtFace(f.name);
      out_ += fixedPitch ? "\\fmodern\\fcharset" : "\\fnil\\fcharset";
      number(f.charset);
      out_ += fixedPitch ? "\\fprq1 " : " ";
      writeText(f.name, true, false);
      out_ += ";}";
    }
    out_ += '}';
  }

  void writeColorTable() {
    out_ += "{\\colortbl;";
    for (const TextColor& c : colorOrder_) {
      out_ += "\\red";
      number(c.r);
      out_ += "\\green";
      number(c.g);
      out_ += "\\blue";
      number(c.b);
      out_ += ';';
    }
    out_ += '}';
  }

  void resetCharacterState() {
    fontIndex_ = 0;
    fontName_.clear();
    charset_ = -1;
    halfPoints_ = 24;
    bold_ = italic_ = underline_ = strike_ = false;
    colorIndex_ = 0;
  }

  void number(int v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    out_.append(buf, std::size_t(end - buf));
  }

  void word(std::string_view w) {
    out_ += w;
    pendingDelimiter_ = true;
  }
  void word(std::string_view w, int v) {
    out_ += w;
    number(v);
    pendingDelimiter_ = true;
  }

  void writeFormat(const CharFormat& f) {
    if (f.fontName != fontName_ || f.charset != charset_) {
      auto it = (lastFace_ && lastFace_->first.name == f.fontName && lastFace_->first.charset == f.charset)
                    ? lastFace_
                    : &*faces_.find(Face{f.fontName, f.charset});
      lastFace_ = it;
      if (it->second != fontIndex_) word("\\f", it->second);
      fontIndex_ = it->second;
      fontName_ = f.fontName;
      charset_ = f.charset;
      symbolFont_ = codePageOfCharset(f.charset) == kCodePageSymbol;
    }
    if (f.halfPoints != halfPoints_) word("\\fs", halfPoints_ = f.halfPoints);
    if (f.bold != bold_) word((bold_ = f.bold) ? "\\b" : "\\b0");
    if (f.italic != italic_) word((italic_ = f.italic) ? "\\i" : "\\i0");
    if (f.underline != underline_) word((underline_ = f.underline) ? "\\ul" : "\\ulnone");
    if (f.strike != strike_) word((strike_ = f.strike) ? "\\strike" : "\\strike0");
    int color = 0;
    if (!f.color.automatic) {
      if (!(f.color == lastColorWritten_)) {
        lastColorWritten_ = f.color;
        lastColorIndex_ = colors_.find(colorKey(f.color))->second;
      }
      color = lastColorIndex_;
    }
    if (color != colorIndex_) word("\\cf", colorIndex_ = color);
  }

  // \uN takes a signed 16-bit N; characters past the BMP go as a surrogate pair. The space
  // before the '?' fallback is the word's delimiter: some readers (pandoc) take a '?' right
  // after the number for the delimiter and then skip the next character as the fallback.
  void unicodeUnit(char32_t u) {
    out_ += "\\u";
    number(u < 0x8000 ? int(u) : int(u) - 65536);
    out_ += " ?";
    pendingDelimiter_ = false;
  }

  void unicodeChar(char32_t c) {
    if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF)
      c = kReplacementChar;
    if (c >= 0x10000) {
      const char32_t v = c - 0x10000;
      unicodeUnit(0xD800 + (v >> 10));
      unicodeUnit(0xDC00 + (v & 0x3FF));
      return;
    }
    unicodeUnit(c);
  }

  // Text of a run or of a face name; in names ';' ends the entry, so it goes as a byte escape,
  // and tabs and line breaks have no control words. In a symbol font every byte would be a
  // glyph number, so all its text goes as \uN.
  void writeText(std::string_view s, bool fontName, bool allUnicode) {
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
      std::size_t j = i;
      while (j < n) {
        const auto c = static_cast<unsigned char>(s[j]);
        if (c < 0x20 || c >= 0x7F || c == '\\' || c == '{' || c == '}' || (fontName && c == ';') || allUnicode)
          break;
        ++j;
      }
      if (j > i) {
        // A space ends every control word before text: a letter, digit or '-' would join the
        // word, and some readers (pandoc) swallow any other character that ends it.
        if (pendingDelimiter_) out_ += ' ';
        pendingDelimiter_ = false;
        out_.append(s.data() + i, j - i);
        i = j;
        if (i >= n) break;
      }
      const char c = s[i];
      switch (c) {
        case '\\': case '{': case '}':
          out_ += '\\';
          out_ += c;
          pendingDelimiter_ = false;
          ++i;
          break;
        case ';':
          if (fontName) {
            out_ += "\\'3b";
            pendingDelimiter_ = false;
            ++i;
          } else {
            unicodeChar(nextUtf8(s, i));
          }
          break;
        case '\t':
          if (fontName) {
            unicodeChar(9);
          } else {
            word("\\tab");
          }
          ++i;
          break;
        case '\n':
          if (fontName) {
            unicodeChar(10);
          } else {
            word("\\line");
          }
          ++i;
          break;
        default:
          unicodeChar(nextUtf8(s, i));
          break;
      }
    }
  }

  std::string out_;
  std::map<Face, int> faces_;
  std::vector<const Face*> faceOrder_;
  const std::pair<const Face, int>* lastFace_ = nullptr;
  std::map<std::uint32_t, int> colors_;
  std::vector<TextColor> colorOrder_;
  TextColor lastColor_;
  TextColor lastColorWritten_;
  int lastColorIndex_ = 0;

  // What the reader will have in effect: RTF's defaults after the header.
  int fontIndex_ = 0;
  std::string fontName_;
  int charset_ = -1;
  int halfPoints_ = 24;
  bool bold_ = false, italic_ = false, underline_ = false, strike_ = false;
  int colorIndex_ = 0;
  Alignment alignment_ = Alignment::Left;
  bool pendingDelimiter_ = false;
  bool symbolFont_ = false;
};

}  // namespace

std::string writeRtf(const Document& doc) { return Writer().run(doc); }

}  // namespace tavelin
