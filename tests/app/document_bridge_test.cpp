/*
 * Checks the conversion between the document model and QTextDocument in both directions. The
 * central path is a round trip: a model goes in through fillTextDocument, comes back through
 * documentFromText, and is compared with normalized(model), since a block cannot tell two
 * neighbouring runs of one format apart. The models are either built by hand with run, para and
 * docOf or drawn from a seeded generator. Further tests look at single steps, such as toQt and
 * fromQt on one format, alignment flags, plain lines put in by fillWithLines, and documents built
 * through Qt alone. Both fills are also checked for what they must leave behind: the margins, an
 * empty undo history and the format each block types in.
 */
#include "app/document/document_bridge.h"

#include "core/text/text_decode.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

namespace tavelin {
namespace {

// Used in failure messages. The int casts keep enum and channel values printing as numbers, where
// a byte-wide type would stream as a character. Run text is written as it is, so a line break in a
// run also breaks the printed line.
std::string describe(const Document& doc) {
  std::ostringstream s;
  for (const Paragraph& p : doc.paragraphs) {
    s << "[align " << int(p.alignment) << "]";
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      s << " {'" << r.text << "' " << f.fontName << "/" << f.charset << " " << f.halfPoints
        << (f.bold ? " b" : "") << (f.italic ? " i" : "") << (f.underline ? " u" : "")
        << (f.strike ? " s" : "") << " colour ";
      if (f.color.automatic)
        s << "auto";
      else
        s << int(f.color.r) << "," << int(f.color.g) << "," << int(f.color.b);
      s << "}";
    }
    s << "\n";
  }
  return s.str();
}

// Block texts in UTF-8, so that failures print readably; U+2028 is a line break in a block.
std::vector<std::string> blockTexts(const QTextDocument& doc) {
  std::vector<std::string> texts;
  // A QTextDocument has at least one block even when it is empty, so the result has at least one
  // element: an empty document gives {""}, not {}.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    texts.push_back(b.text().toStdString());
  return texts;
}

// Macros rather than constants, because the expected texts join them to neighbouring string
// literals at compile time, as in "a" RC "b". LS is U+2028 and RC is U+FFFD, both in UTF-8.
#define LS "\xE2\x80\xA8"
#define RC "\xEF\xBF\xBD"

Run run(std::string text, CharFormat f = {}) { return Run{std::move(text), std::move(f)}; }

// The alignment comes last here, unlike in Paragraph itself, so that it can be left out.
Paragraph para(std::vector<Run> runs, Alignment a = Alignment::Left) {
  return Paragraph{a, std::move(runs)};
}

// Assigning replaces whatever paragraphs a default Document starts with, so the result holds
// exactly the ones given.
Document docOf(std::vector<Paragraph> paragraphs) {
  Document d;
  d.paragraphs = std::move(paragraphs);
  return d;
}

// Black that was chosen, as opposed to the automatic colour a default CharFormat has. Both may
// look the same on screen, but they must read back as different formats and keep their runs apart.
CharFormat explicitBlack() {
  CharFormat f;
  f.color = TextColor::rgb(0, 0, 0);
  return f;
}

// Sets face, size, weight and colour away from the defaults; 24 half points are 12 points.
CharFormat boldFormat() {
  CharFormat f;
  f.fontName = "Arial";
  f.halfPoints = 24;
  f.bold = true;
  f.color = TextColor::rgb(0, 0, 0);
  return f;
}

// A default font that differs from every model default, so that a format that
// leans on it instead of saying what it means shows up.
QFont oddDefaultFont() {
  // The 31 points come back as 62 half points wherever a format without a size is read against
  // this font.
  QFont f("Courier New");
  f.setPointSizeF(31);
  f.setBold(true);
  f.setItalic(true);
  f.setUnderline(true);
  f.setStrikeOut(true);
  return f;
}

// Draws random models from one seeded engine. Each draw advances the shared state, so a document
// depends on all the draws before it: adding, removing or reordering a pick changes every later
// document for the same seed. To reach document 37 again, the 37 before it have to be generated
// too.
class DocumentGenerator {
 public:
  explicit DocumentGenerator(unsigned seed) : rng_(seed) {}

  Document next() {
    Document d;
    // Cleared so that the number of paragraphs is exactly the one drawn below, whatever a default
    // Document holds.
    d.paragraphs.clear();
    // At least one paragraph, because a QTextDocument cannot have fewer than one block and the
    // tests compare the two counts.
    const int paragraphs = pick(1, 8);
    for (int i = 0; i < paragraphs; ++i) {
      Paragraph p;
      // Relies on the four alignments having the values 0 to 3; a change to the enum has to be
      // followed here.
      p.alignment = static_cast<Alignment>(pick(0, 3));
      const int runs = pick(0, 5);
      // The first run skips the draw for sharing, since back() on an empty vector is undefined.
      // Each later run takes its predecessor's format one time in four. Zero runs give an empty
      // paragraph.
      for (int j = 0; j < runs; ++j) {
        // Neighbours often share a format, as after a mark is removed.
        CharFormat f = (j > 0 && pick(0, 3) == 0) ? p.runs.back().format : format();
        p.runs.push_back(Run{text(), f});
      }
      d.paragraphs.push_back(std::move(p));
    }
    return d;
  }

 private:
  // Both bounds are included, which is why the callers that index a table pass its size less one.
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  std::string text() {
    // The pieces take one to four bytes in UTF-8, and those outside the basic plane take two units
    // in a QString, so a mix-up of bytes, code points and UTF-16 units shows. "\n" stands for a
    // line break inside a paragraph. Characters that a block cannot hold must stay out of this
    // table: they read back as U+FFFD, and the comparison with normalized(model) would fail.
    static const char* const pieces[] = {"a",  "Z",  "word", " ",      "\t",           "\n",
                                         "é",  "ß",  "中",   "\xC2\xA0", "\xF0\x9F\x98\x80",
                                         "𝄞", "7",  ",",    "\\",     "{"};
    std::string s;
    // Zero pieces give an empty run, which has a format but no text to carry it into the document.
    const int n = pick(0, 12);
    for (int i = 0; i < n; ++i) s += pieces[pick(0, int(std::size(pieces)) - 1)];
    return s;
  }

  CharFormat format() {
    // An empty face has to read back empty, even though the document's default font may have a
    // name.
    static const char* const faces[] = {"", "Arial", "Times New Roman", "CBT", "宋体"};
    // 0 is listed twice and so comes up two times in five.
    static const int charsets[] = {0, 0, 1, 134, 238};
    CharFormat f;
    f.fontName = faces[pick(0, int(std::size(faces)) - 1)];
    f.charset = charsets[pick(0, int(std::size(charsets)) - 1)];
    // 1 to 100 points in steps of half a point.
    f.halfPoints = pick(2, 200);
    f.bold = pick(0, 1);
    f.italic = pick(0, 1);
    f.underline = pick(0, 1);
    f.strike = pick(0, 1);
    // Automatic, explicit black and silver each come up one time in five, and 3 and 4 both fall to
    // a random colour. Automatic and black are drawn on purpose, as a random colour would hardly
    // ever be exactly black.
    switch (pick(0, 4)) {
      case 0: f.color = TextColor::autoColor(); break;
      case 1: f.color = TextColor::rgb(0, 0, 0); break;
      case 2: f.color = TextColor::fromRef(clSilver); break;
      default:
        f.color = TextColor::rgb(std::uint8_t(pick(0, 255)), std::uint8_t(pick(0, 255)),
                                 std::uint8_t(pick(0, 255)));
    }
    return f;
  }

  std::mt19937 rng_;
};

TEST(DocumentBridge, RandomDocumentsRoundTrip) {
  DocumentGenerator gen(20240611);
  // One document for all: every fill must clear what the previous one left.
  QTextDocument qt;
  qt.setDefaultFont(oddDefaultFont());
  for (int i = 0; i < 500; ++i) {
    const Document model = gen.next();
    fillTextDocument(qt, model);
    // Comes before the reading back: a line break inside a run must not start a block, so blocks
    // and paragraphs match one for one.
    ASSERT_EQ(qt.blockCount(), int(model.paragraphs.size())) << "document " << i;
    const Document back = documentFromText(qt);
    const Document want = normalized(model);
    ASSERT_TRUE(back == want) << "document " << i << "\nwant:\n"
                              << describe(want) << "got:\n"
                              << describe(back);
  }
}

// A block types in the format of its first text; an empty one in the format of
// the last text before it.
::testing::AssertionResult blocksTypeInTheirFirstFormats(const QTextDocument& qt, const Document& model) {
  // No properties at first, so empty paragraphs ahead of any text are expected to have a plain
  // QTextCharFormat.
  QTextCharFormat before;
  QTextBlock b = qt.begin();
  for (const Paragraph& p : model.paragraphs) {
    if (!b.isValid()) return ::testing::AssertionFailure() << "fewer blocks than paragraphs";
    std::optional<QTextCharFormat> first;
    // Runs without text are passed over, since their formats reach no character. For a paragraph
    // of "" in red and then "x" in blue, the block is expected in blue.
    for (const tavelin::Run& r : p.runs) {
      if (r.text.empty()) continue;
      // Set once per paragraph, while before moves on with every run that has text. After a
      // paragraph of "a" in red and "b" in blue, its own block types in red and an empty one
      // following it in blue.
      if (!first) first = toQt(r.format);
      before = toQt(r.format);
    }
    if (b.charFormat() != first.value_or(before))
      return ::testing::AssertionFailure() << "block " << b.blockNumber() << " types in another format";
    b = b.next();
  }
  return ::testing::AssertionSuccess();
}

// Blocks of one alignment go in together.
TEST(DocumentBridge, EveryBlockTypesInTheFormatOfItsFirstText) {
  DocumentGenerator gen(20261221);
  QTextDocument qt;
  for (int i = 0; i < 300; ++i) {
    const Document model = gen.next();
    fillTextDocument(qt, model);
    ASSERT_TRUE(blocksTypeInTheirFirstFormats(qt, model)) << "document " << i << "\n" << describe(model);
  }
}

// The text goes in a megabyte or so at a time, in one format, and its stretches
// of other formats are set after: a document of more than one such piece, of many
// formats, alignments and empty paragraphs, reads back as it went in.
TEST(DocumentBridge, ADocumentOfMoreThanOnePieceRoundTrips) {
  DocumentGenerator gen(20261222);
  Document model;
  model.paragraphs.clear();
  std::size_t bytes = 0;
  // 3 << 19 is 1,572,864 bytes, one and a half times 2^20, which takes the text past the first
  // piece.
  while (bytes < (std::size_t(3) << 19)) {
    // The loop variable binds to a member of the temporary Document, which keeps the whole of it
    // alive until the loop ends, so its paragraphs can be moved out.
    for (Paragraph& p : gen.next().paragraphs) {
      // Counted before the move below empties p. The name is qualified because in a TEST body a
      // plain Run finds the member function of testing::Test first.
      for (const tavelin::Run& r : p.runs) bytes += r.text.size();
      model.paragraphs.push_back(std::move(p));
    }
  }
  QTextDocument qt;
  fillTextDocument(qt, model);
  ASSERT_EQ(qt.blockCount(), int(model.paragraphs.size()));
  EXPECT_TRUE(documentFromText(qt) == normalized(model));
  EXPECT_TRUE(blocksTypeInTheirFirstFormats(qt, model));
}

// The root frame holds the editor's margins; set again on a filled document,
// they would have all of it laid out anew.
TEST(DocumentBridge, AFillKeepsTheDocumentsMargins) {
  QTextDocument qt;
  // 6, 7 and 0 differ from one another and from Qt's default document margin of 4, so a margin
  // that was reset or swapped shows.
  QTextFrameFormat margins = qt.rootFrame()->frameFormat();
  margins.setLeftMargin(6);
  margins.setRightMargin(7);
  margins.setTopMargin(0);
  qt.rootFrame()->setFrameFormat(margins);
  // Read back from the document, so that the comparisons are with what the frame really holds
  // after the setting.
  const QTextFrameFormat want = qt.rootFrame()->frameFormat();
  fillTextDocument(qt, docOf({para({run("a")}), para({run("b")})}));
  EXPECT_EQ(qt.rootFrame()->frameFormat(), want);
  fillWithLines(qt, {"x", "y"}, QTextCharFormat(), true);
  EXPECT_EQ(qt.rootFrame()->frameFormat(), want);
}

// One model, the block texts it must produce, and the model that must come back. An unset readBack
// means normalized(model); it is set where characters are replaced and the text therefore differs.
struct LayoutCase {
  const char* name;
  Document model;
  std::vector<std::string> blocks;
  // What reads back, when it is not the normalized model.
  std::optional<Document> readBack;
};

TEST(DocumentBridge, BlocksFollowParagraphs) {
  const CharFormat red = [] {
    CharFormat f;
    f.color = TextColor::rgb(255, 0, 0);
    return f;
  }();
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\xBF" "b" written as one would read as \xBFb. In the replacement cases "b\r\nc"
  // becomes b, U+FFFD, U+2028, c. A U+2028 already in the model has to become U+FFFD as well, or
  // it would come back as a line break.
  const LayoutCase cases[] = {
      {"empty document", Document{}, {""}, {}},
      {"empty paragraphs in the middle and at the end",
       docOf({para({run("a")}), para({}), para({}), para({run("b")}), para({})}),
       {"a", "", "", "b", ""},
       {}},
      {"only empty paragraphs", docOf({para({}), para({})}), {"", ""}, {}},
      {"paragraph of empty runs", docOf({para({run(""), run("", red)}), para({run("x")})}),
       {"", "x"},
       {}},
      {"line break inside a paragraph", docOf({para({run("one\ntwo\n")})}),
       {"one" LS "two" LS},
       {}},
      {"line break across runs", docOf({para({run("one\n"), run("\ntwo", red)})}),
       {"one" LS LS "two"},
       {}},
      {"tab stays", docOf({para({run("a\tb")})}), {"a\tb"}, {}},
      {"a zero-width no-break space stays, also at the start of a format",
       docOf({para({run("a", red), run("\xEF\xBB\xBF" "b"), run("\xEF\xBB\xBF", red)})}),
       {"a\xEF\xBB\xBF" "b\xEF\xBB\xBF"},
       {}},
      {"explicit black next to automatic",
       docOf({para({run("black", explicitBlack()), run("auto")})}),
       {"blackauto"},
       {}},
      {"neighbours of one format merge", docOf({para({run("ab"), run("cd")})}), {"abcd"}, {}},
      {"astral and wide characters", docOf({para({run("😀中𝄞é")})}),
       {"😀中𝄞é"},
       {}},
      // What a block cannot hold shows as U+FFFD, one for one, and saves as such.
      {"carriage returns and separators inside a run become replacement characters",
       docOf({para({run("a\rb\r\nc\xE2\x80\xA9" "d\xE2\x80\xA8" "e")})}),
       {"a" RC "b" RC LS "c" RC "d" RC "e"},
       docOf({para({run("a" RC "b" RC "\nc" RC "d" RC "e")})})},
      {"frame marks in the model become replacement characters, an object mark stays",
       docOf({para({run("a\xEF\xB7\x90" "b\xEF\xBF\xBC" "c\xEF\xB7\x91")})}),
       {"a" RC "b\xEF\xBF\xBC" "c" RC},
       docOf({para({run("a" RC "b\xEF\xBF\xBC" "c" RC)})})},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument qt;
    fillTextDocument(qt, c.model);
    EXPECT_EQ(blockTexts(qt), c.blocks);
    const Document back = documentFromText(qt);
    const Document want = c.readBack ? *c.readBack : normalized(c.model);
    EXPECT_TRUE(back == want) << "want:\n" << describe(want) << "got:\n" << describe(back);
  }
}

TEST(DocumentBridge, AlignmentRoundTripsPerBlock) {
  // The empty paragraph is centred on purpose: the alignment belongs to the block and must hold
  // without any text.
  const Document model =
      docOf({para({run("l")}, Alignment::Left), para({run("r")}, Alignment::Right),
             para({}, Alignment::Center), para({run("j")}, Alignment::Justify)});
  QTextDocument qt;
  fillTextDocument(qt, model);
  std::vector<int> got;
  // Compares the horizontal bits alone, leaving out any vertical flag.
  for (QTextBlock b = qt.begin(); b.isValid(); b = b.next())
    got.push_back(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
  EXPECT_EQ(got, (std::vector<int>{Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                   Qt::AlignJustify}));
  // The plain model serves here without normalized, since no paragraph has more than one run and
  // no run is empty.
  EXPECT_TRUE(documentFromText(qt) == model);
}

// The argument is a set of flags, so it has to be read by its bits and not compared whole:
// AlignCenter also carries a vertical bit, and AlignAbsolute may come along with left or right. No
// flags at all read as left.
TEST(DocumentBridge, AlignmentFromQt) {
  const struct {
    Qt::Alignment qt;
    Alignment want;
  } cases[] = {
      {Qt::Alignment(), Alignment::Left},
      {Qt::AlignLeft, Alignment::Left},
      {Qt::AlignLeading, Alignment::Left},
      {Qt::AlignLeft | Qt::AlignAbsolute, Alignment::Left},
      {Qt::AlignRight, Alignment::Right},
      {Qt::AlignRight | Qt::AlignAbsolute, Alignment::Right},
      {Qt::AlignHCenter, Alignment::Center},
      {Qt::AlignCenter, Alignment::Center},
      {Qt::AlignJustify, Alignment::Justify},
      {Qt::AlignLeft | Qt::AlignTop, Alignment::Left},
  };
  for (const auto& c : cases) EXPECT_EQ(alignmentFromQt(c.qt), c.want) << int(c.qt);
}

// An automatic colour is expressed by the absence of a foreground, and every other colour, black
// included, by a solid brush. Colour refs keep red in the low byte, so 0x0000FF is (255, 0, 0).
TEST(DocumentBridge, ColourInQt) {
  const struct {
    const char* name;
    TextColor color;
    bool hasForeground;
    QColor foreground;
  } cases[] = {
      {"automatic", TextColor::autoColor(), false, {}},
      {"explicit black", TextColor::rgb(0, 0, 0), true, QColor(0, 0, 0)},
      {"silver", TextColor::fromRef(clSilver), true, QColor(0xC0, 0xC0, 0xC0)},
      {"blue", TextColor::fromRef(clBlue), true, QColor(0, 0, 0xFF)},
      {"red, low byte of the colour ref", TextColor::fromRef(0x0000FF), true, QColor(0xFF, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CharFormat f;
    f.color = c.color;
    const QTextCharFormat q = toQt(f);
    // Asks for the property itself, because foreground() returns an empty brush both when none is
    // set and when an empty one is. A mismatch ends the test, as the checks below need the brush.
    ASSERT_EQ(q.hasProperty(QTextFormat::ForegroundBrush), c.hasForeground);
    if (c.hasForeground) {
      EXPECT_EQ(q.foreground().style(), Qt::SolidPattern);
      EXPECT_EQ(q.foreground().color(), c.foreground);
    }
    EXPECT_TRUE(fromQt(q, QFont()).color == c.color);
  }
}

// Formats the bridge did not write: typed, pasted or set by the editor's commands.
TEST(DocumentBridge, ReadsForeignFormats) {
  QFont defaults("Verdana");
  defaults.setPointSizeF(10);
  using Edit = std::function<void(QTextCharFormat&)>;
  using Check = std::function<void(const CharFormat&)>;
  // Each case edits a format that starts without properties and checks the fields concerned. Sizes
  // are doubled, then rounded: 10.3 points give 20.6 and so 21, 10.2 give 20.4 and so 20. 16
  // pixels at 96 dpi are 16 * 72 / 96 = 12 points, or 24 half points. The line between plain and
  // bold runs between Medium and DemiBold.
  const struct {
    const char* name;
    Edit edit;
    Check check;
  } cases[] = {
      {"no properties: size from the document, face empty, automatic colour",
       [](QTextCharFormat&) {},
       [](const CharFormat& f) {
         // The face is not filled in from the default font, although that is Verdana; the size
         // below is, with 10 points giving 20.
         EXPECT_EQ(f.fontName, "");
         EXPECT_EQ(f.halfPoints, 20);
         EXPECT_FALSE(f.bold);
         EXPECT_TRUE(f.color.automatic);
         EXPECT_EQ(f.charset, 0);
       }},
      {"size rounds to the nearest half point",
       [](QTextCharFormat& q) { q.setFontPointSize(10.3); },
       [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 21); }},
      {"size just under a half point rounds down",
       [](QTextCharFormat& q) { q.setFontPointSize(10.2); },
       [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 20); }},
      {"pixel size at 96 dpi", [](QTextCharFormat& q) { q.setProperty(QTextFormat::FontPixelSize, 16); },
       [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 24); }},
      {"demibold is bold", [](QTextCharFormat& q) { q.setFontWeight(QFont::DemiBold); },
       [](const CharFormat& f) { EXPECT_TRUE(f.bold); }},
      {"medium is not bold", [](QTextCharFormat& q) { q.setFontWeight(QFont::Medium); },
       [](const CharFormat& f) { EXPECT_FALSE(f.bold); }},
      {"wave underline is underline",
       [](QTextCharFormat& q) { q.setUnderlineStyle(QTextCharFormat::WaveUnderline); },
       [](const CharFormat& f) { EXPECT_TRUE(f.underline); }},
      {"old underline flag", [](QTextCharFormat& q) { q.setProperty(QTextFormat::FontUnderline, true); },
       [](const CharFormat& f) { EXPECT_TRUE(f.underline); }},
      {"first of several families",
       [](QTextCharFormat& q) { q.setFontFamilies({"Courier New", "monospace"}); },
       [](const CharFormat& f) { EXPECT_EQ(f.fontName, "Courier New"); }},
      {"empty foreground brush is automatic",
       [](QTextCharFormat& q) { q.setForeground(QBrush()); },
       [](const CharFormat& f) { EXPECT_TRUE(f.color.automatic); }},
      {"charset property", [](QTextCharFormat& q) { q.setProperty(CharsetProperty, 134); },
       [](const CharFormat& f) { EXPECT_EQ(f.charset, 134); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTextCharFormat q;
    c.edit(q);
    c.check(fromQt(q, defaults));
  }
}

// Size and styles fall back on the default font, each differing from the model's own default so
// that a missed fallback shows. 31 points make 62 half points.
TEST(DocumentBridge, MissingFontPropertiesFollowTheDocumentFont) {
  const CharFormat f = fromQt(QTextCharFormat(), oddDefaultFont());
  EXPECT_EQ(f.halfPoints, 62);
  EXPECT_TRUE(f.bold);
  EXPECT_TRUE(f.italic);
  EXPECT_TRUE(f.underline);
  EXPECT_TRUE(f.strike);
  EXPECT_EQ(f.fontName, "");
}

// Documents the bridge did not fill: typed, pasted, or holding images.
TEST(DocumentBridge, ReadsDocumentsBuiltElsewhere) {
  const auto withImage = [](QTextDocument& qt) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    qt.addResource(QTextDocument::ImageResource, QUrl("mem:dot"), image);
    const QTextCharFormat text = toQt(boldFormat());
    QTextCursor c(&qt);
    c.insertText("before ", text);
    // An image sits in the text as one U+FFFC with an image format. Elsewhere a U+FFFC that is
    // plain text must be kept, so the character alone cannot decide what is dropped. With the
    // image gone, "before " and "after" share a format and become one run, and the second block,
    // holding nothing else, becomes an empty paragraph.
    QTextImageFormat img;
    img.setName("mem:dot");
    c.insertImage(img);
    c.insertText("after", text);
    c.insertBlock();
    c.insertImage(img);
  };
  const auto tooltipOnly = [](QTextDocument& qt) {
    // Qt sees two formats here and keeps two fragments. Both convert to the same CharFormat, so
    // the merging has to compare the converted formats, not Qt's.
    QTextCharFormat tip = toQt(boldFormat());
    tip.setToolTip("hint");
    QTextCursor c(&qt);
    c.insertText("plain ", toQt(boldFormat()));
    c.insertText("tipped", tip);
  };
  const auto typedInDefaults = [](QTextDocument& qt) {
    QFont f("Verdana");
    f.setPointSizeF(9);
    qt.setDefaultFont(f);
    // Inserted without a format, so the 9 points come from the default font and read as 18 half
    // points, with the face left empty.
    QTextCursor(&qt).insertText("typed");
  };
  const auto pastedHtml = [](QTextDocument& qt) {
    QFont f;
    f.setPointSizeF(10);
    qt.setDefaultFont(f);
    qt.setHtml("<p align=right>a<b>b</b></p><p><span style='color:#ff0000'>c</span></p>");
  };
  CharFormat typed;
  typed.halfPoints = 18;
  CharFormat pasted;
  pasted.halfPoints = 20;
  CharFormat pastedBold = pasted;
  pastedBold.bold = true;
  CharFormat pastedRed = pasted;
  pastedRed.color = TextColor::rgb(255, 0, 0);

  const struct {
    const char* name;
    std::function<void(QTextDocument&)> build;
    Document want;
  } cases[] = {
      {"images are dropped and their neighbours merge", withImage,
       docOf({para({run("before after", boldFormat())}), para({})})},
      {"formats that differ only where the model has nothing merge", tooltipOnly,
       docOf({para({run("plain tipped", boldFormat())})})},
      {"text typed in the document's default font", typedInDefaults,
       docOf({para({run("typed", typed)})})},
      {"pasted HTML", pastedHtml,
       docOf({para({run("a", pasted), run("b", pastedBold)}, Alignment::Right),
              para({run("c", pastedRed)})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument qt;
    c.build(qt);
    const Document back = documentFromText(qt);
    EXPECT_TRUE(back == c.want) << "want:\n" << describe(c.want) << "got:\n" << describe(back);
  }
}

// A paragraph of more runs than are held before its block goes in still gets
// its alignment and the format of its first text.
TEST(DocumentBridge, LongParagraphKeepsItsAlignment) {
  Paragraph longOne;
  longOne.alignment = Alignment::Center;
  // Neighbours differ in format, so none of the 10000 runs merge. Run 0 is "a" in the default
  // format, which the block must type in; run 9999 is "b" in bold, which the empty paragraph after
  // it must take over.
  for (int i = 0; i < 10000; ++i) longOne.runs.push_back(run(i % 2 ? "b" : "a", i % 2 ? boldFormat() : CharFormat{}));
  const Document model = docOf({para({run("x")}, Alignment::Right), longOne, para({})});
  QTextDocument qt;
  fillTextDocument(qt, model);
  ASSERT_EQ(qt.blockCount(), 3);
  const QTextBlock middle = qt.begin().next();
  EXPECT_EQ(middle.blockFormat().alignment(), Qt::AlignHCenter);
  EXPECT_EQ(qt.begin().blockFormat().alignment(), Qt::AlignRight);
  EXPECT_TRUE(fromQt(middle.charFormat(), qt.defaultFont()) == CharFormat{});
  EXPECT_TRUE(fromQt(qt.lastBlock().charFormat(), qt.defaultFont()) == boldFormat());
  EXPECT_TRUE(documentFromText(qt) == normalized(model));
}

// The format is read from the block itself, as an empty block has no fragment that could carry
// one.
TEST(DocumentBridge, EmptyParagraphTypesInThePrecedingFormat) {
  QTextDocument qt;
  fillTextDocument(qt, docOf({para({run("a", boldFormat())}), para({})}));
  EXPECT_TRUE(fromQt(qt.lastBlock().charFormat(), qt.defaultFont()) == boldFormat());
}

TEST(DocumentBridge, FillLeavesNoUndoHistory) {
  QTextDocument qt;
  QTextCursor(&qt).insertText("typed");
  // Makes sure there is a history to lose; without it the check after the fill would prove
  // nothing.
  ASSERT_TRUE(qt.isUndoAvailable());
  fillTextDocument(qt, docOf({para({run("loaded")})}));
  EXPECT_FALSE(qt.isUndoAvailable());
  // Switching undo off is a usual way to drop the history, so this checks that a fill leaves it
  // switched on for the user's later edits.
  EXPECT_TRUE(qt.isUndoRedoEnabled());
  EXPECT_EQ(blockTexts(qt), std::vector<std::string>{"loaded"});

  fillWithLines(qt, {"x"}, QTextCharFormat(), false);
  EXPECT_FALSE(qt.isUndoAvailable());
  EXPECT_TRUE(qt.isUndoRedoEnabled());
}

// No lines still leave the one block a document must have, and that block already counts as the
// empty last line, so the flag adds nothing there. With {"", ""} the flag does add one, giving
// three. A "\r\n" inside a line becomes U+FFFD and U+2028, each character by itself.
TEST(DocumentBridge, FillWithLines) {
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool endWithEmptyLine;
    std::vector<std::string> blocks;
  } cases[] = {
      {"two lines", {"a", "b"}, false, {"a", "b"}},
      {"two lines and an empty last line", {"a", "b"}, true, {"a", "b", ""}},
      {"no lines", {}, false, {""}},
      {"no lines, no empty last line either", {}, true, {""}},
      {"empty lines", {"", ""}, false, {"", ""}},
      {"empty lines and an empty last line", {"", ""}, true, {"", "", ""}},
      {"tabs and wide characters", {"  001\tword", "中文 é😀"}, false,
       {"  001\tword", "中文 é😀"}},
      {"a break inside a line stays in its block", {"a\nb", "c\r\nd"}, false,
       {"a" LS "b", "c" RC LS "d"}},
      // Lines that together fill more than one piece of the text put in at a time.
      {"long lines", {std::string(700000, 'a'), std::string(700000, 'b'), std::string(700000, 'c')}, true,
       {std::string(700000, 'a'), std::string(700000, 'b'), std::string(700000, 'c'), ""}},
  };
  QTextCharFormat format = toQt(boldFormat());
  format.setFontPointSize(12);
  QTextDocument qt;
  qt.setDefaultFont(oddDefaultFont());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fillWithLines(qt, c.lines, format, c.endWithEmptyLine);
    EXPECT_EQ(blockTexts(qt), c.blocks);
    for (QTextBlock b = qt.begin(); b.isValid(); b = b.next()) {
      // The block format is checked apart from the fragments below because empty blocks have no
      // fragments, yet must type in the given format too.
      EXPECT_EQ(b.charFormat(), format) << "block " << b.blockNumber();
      for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
        EXPECT_EQ(it.fragment().charFormat(), format) << "block " << b.blockNumber();
    }
  }
}

// Every code point but the surrogates, each once, in order.
std::u32string everyCodePoint() {
  // Surrogates are left out since they are halves of a UTF-16 pair and not characters. That leaves
  // 0x110000 - 0x800 = 1,112,064 code points, so an index into the result equals the code point
  // only below 0xD800.
  std::u32string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF) all += c;
  return all;
}

// The code points that QTextDocument does not keep as a character of a block:
// each is inserted once between others, and what the document holds compared.
TEST(DocumentBridge, WhatABlockCannotHold) {
  const std::u32string all = everyCodePoint();
  const QString inserted = QString::fromUcs4(all.data(), qsizetype(all.size()));
  QTextDocument qt;
  QTextCursor(&qt).insertText(inserted);
  // toRawText leaves the separators as they are, where toPlainText would turn several of them into
  // newlines and hide the differences looked for.
  const QString held = qt.toRawText();
  // The loop reads both strings at the same index, so a difference in length has to end the test
  // here.
  ASSERT_EQ(held.size(), inserted.size());
  std::vector<char32_t> notHeld;
  // Counts code points, while i counts UTF-16 units; the extra step for a surrogate pair keeps the
  // two in line.
  std::size_t at = 0;
  for (qsizetype i = 0; i < inserted.size(); ++i, ++at) {
    const bool pair = inserted[i].isHighSurrogate();
    // The raw text spells the end of a block U+2029.
    const bool ended = held[i] == QChar::ParagraphSeparator;
    // The test for an ended block is needed for U+2029 itself, which looks unchanged in the raw
    // text although it closed a block instead of being held.
    if (ended || held[i] != inserted[i] || (pair && held[i + 1] != inserted[i + 1])) notHeld.push_back(all[at]);
    if (pair) ++i;
  }
  EXPECT_EQ(notHeld, (std::vector<char32_t>{0x0A, 0x0D, 0x2029, 0xFDD0, 0xFDD1}));
  // Each of the five opened a new block, so there are six with the first.
  EXPECT_EQ(qt.blockCount(), 1 + int(notHeld.size()));
}

// Through the editor's document a character either stays itself or, where a
// block cannot hold it, becomes U+FFFD; U+2028 is the document's line break,
// so a U+2028 of the text cannot be told from one.
TEST(DocumentBridge, EveryCharacterStaysOrShowsAsReplacement) {
  std::string text;
  std::string want;
  for (char32_t c : everyCodePoint()) {
    if (c == '\n') continue;  // the model's line break
    appendUtf8(text, c);
    const bool cannotHold = c == 0x0D || c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
    // A replacement can change the length, as U+000D takes one byte and U+FFFD three, so the
    // result is compared with want and not with text.
    appendUtf8(want, cannotHold ? 0xFFFD : c);
  }
  QTextDocument qt;
  fillTextDocument(qt, docOf({para({run(text)})}));
  const Document back = documentFromText(qt);
  ASSERT_EQ(back.paragraphs.size(), 1u);
  ASSERT_EQ(back.paragraphs[0].runs.size(), 1u);
  const std::string& got = back.paragraphs[0].runs[0].text;
  // The three-iterator form of mismatch below would run past the end of want if got were longer,
  // so the sizes must agree first.
  ASSERT_EQ(got.size(), want.size());
  const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
  EXPECT_TRUE(diff.first == got.end()) << "first difference at byte " << (diff.first - got.begin());

  // Plain lines must follow the same replacement rule as a model's runs. The whole text is one
  // line, so it lands in one paragraph with one run.
  fillWithLines(qt, {text}, QTextCharFormat(), false);
  EXPECT_TRUE(documentFromText(qt).paragraphs[0].runs[0].text == want);
}

}  // namespace
}  // namespace tavelin
