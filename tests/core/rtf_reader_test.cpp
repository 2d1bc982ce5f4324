/*
 * Feeds RTF text to readRtf and checks what comes back: the status, the plain text, run formats,
 * paragraph alignment and the counts of dropped content. The TEST_P tests are driven by tables: a
 * row holds an input and what it should give, the test fetches it with GetParam, and the row's
 * name becomes part of the test's name. The document is inspected through plainText for its text
 * and through runWith for the format of one run. Rows share no state, so they can run in any order
 * or alone. The last test reads files from disk instead, and their directory sets the status
 * expected.
 */
#include "core/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tavelin {
namespace {

// Gives `n` copies of `s` joined together; zero copies give an empty string. The space is reserved
// up front because the hostile cases ask for large results, such as 1 << 20 copies of a 9-byte
// piece.
std::string repeat(std::string_view s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

// Keeps NUL bytes, at which a plain conversion from const char* would stop. The array length N is
// deduced from the literal and counts the closing NUL, hence N - 1 below: "a\0b" has N = 4 and
// gives 3 bytes. It takes literals and arrays, not pointers.
template <std::size_t N>
std::string bytes(const char (&lit)[N]) {
  return std::string(lit, N - 1);
}

// The run that holds the first occurrence of `needle`, or null.
const Run* runWith(const Document& d, std::string_view needle) {
  // The search looks at one run at a time, so a needle that straddles two runs is not found: in
  // B02 "Hello" is found but "Hello bold" is not, as bold text starts a new run. The pointer leads
  // into `d` and is good only while that document lives, so callers keep the read result in a
  // local variable.
  for (const Paragraph& p : d.paragraphs)
    for (const Run& r : p.runs)
      if (r.text.find(needle) != std::string::npos) return &r;
  return nullptr;
}

// ---- text

struct TextCase {
  // Becomes the last part of the test's name, so it holds only letters, digits and underscores and
  // must be unique within its INSTANTIATE_TEST_SUITE_P.
  const char* name;
  std::string rtf;
  std::string text;  // plainText of the result
  // Last and with a default, so that rows for well-formed input can leave it out.
  RtfStatus status = RtfStatus::Ok;
  // googletest finds this by argument-dependent lookup and prints the row as its name, where it
  // would otherwise dump the bytes of the struct. The other case types do the same.
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class ReaderText : public testing::TestWithParam<TextCase> {};

// One input is read once and checked three ways: status, text, then form. All three are EXPECTs,
// so a wrong status still lets the text be compared and shown.
TEST_P(ReaderText, GivesText) {
  const TextCase& c = GetParam();
  RtfReadResult r = readRtf(c.rtf);
  EXPECT_EQ(r.status, c.status) << r.message;
  // The text of a NotRtf row is not compared; its `text` merely fills the field.
  if (c.status != RtfStatus::NotRtf) {
    EXPECT_EQ(plainText(r.document), c.text);
  }
  // normalized must find nothing to change, so the reader has to hand over a document that is
  // already in normal form. This also runs for the NotRtf rows.
  EXPECT_EQ(r.document, normalized(r.document)) << "the reader merges runs and drops empty ones";
}

// One space after a control word is its delimiter and is swallowed, so of the two spaces in `\b
// two` the second stays as text. In bin_in_body_dropped the delimiter is followed by three counted
// bytes, }}}, which are skipped without closing any group, so b still belongs to the root. In
// footnote_mark_numbers the marks in the body count 1, 2, while those inside the notes do not
// advance the count. The 3000 groups of destination_past_depth_limit must still be closed in step,
// or c would fall outside the root.
INSTANTIATE_TEST_SUITE_P(
    Basics, ReaderText,
    testing::Values(
        TextCase{"plain", R"({\rtf1 Hello world})", "Hello world"},
        TextCase{"delimiter_space", R"({\rtf1\b  two})", " two"},
        TextCase{"par_separates", R"({\rtf1 a\par b\par})", "a\nb\n"},
        TextCase{"backslash_newline_is_par", "{\\rtf1 a\\\nb}", "a\nb"},
        TextCase{"raw_line_ends_ignored", "{\\rtf1 a\r\nb\rc\nd}", "abcd"},
        TextCase{"line_and_tab", R"({\rtf1 a\line b\tab c})", "a\nb\tc"},
        TextCase{"sect_page_column_end_paragraphs", R"({\rtf1 a\sect b\page c\column d})", "a\nb\nc\nd"},
        TextCase{"escapes", R"({\rtf1 \{x\}\\})", "{x}\\"},
        TextCase{"symbols", R"({\rtf1 a\~b\-c\_d})", "a\u00A0b\u00ADc\u2011d"},
        TextCase{"typography", R"({\rtf1\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
                 "\u2014\u2013\u2018\u2019\u201C\u201D\u2022"},
        TextCase{"unknown_words_ignored", R"({\rtf1\foo\bar12 x\baz-3 y})", "xy"},
        TextCase{"ignorable_unknown_destination", R"({\rtf1 a{\*\foo hidden {nested}}b})", "ab"},
        TextCase{"ignorable_known_word_not_destination", R"({\rtf1 a{\*\b hidden}b})", "ab"},
        TextCase{"header_tables_skipped",
                 R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s1 Heading;}}{\info{\title T}{\author A}}x})",
                 "x"},
        TextCase{"headers_footnotes_pictures_skipped",
                 R"({\rtf1{\header H}{\footer F}a{\footnote N}{\pict\pngblip 89504e47}{\object{\objdata 0102}}b})",
                 "ab"},
        TextCase{"shape_skipped", R"({\rtf1{\shp{\*\shpinst{\sp{\sn a}{\sv b}}}}{\shprslt r}x})", "x"},
        TextCase{"field_shows_result",
                 R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt {\ul site}}} now})",
                 "see site now"},
        TextCase{"field_without_result", R"({\rtf1 a{\field{\*\fldinst PAGE}}b})", "ab"},
        TextCase{"symbol_field_without_result",
                 R"({\rtf1 a{\field{\*\fldinst SYMBOL 174 \\f "Symbol"}{\fldrslt }}b{\field{\*\fldinst {SYMBOL 0x41}}}c})",
                 "a\u00AEbAc"},
        TextCase{"macrobutton_shows_its_text",
                 R"({\rtf1{\field{\*\fldinst MACROBUTTON Run Click h\'e9re }}.})", "Click h\u00E9re."},
        TextCase{"symbol_field_keeps_its_result", R"({\rtf1{\field{\*\fldinst SYMBOL 65}{\fldrslt x}}})", "x"},
        TextCase{"symbol_field_noncharacter", R"({\rtf1{\field{\*\fldinst SYMBOL 65534 \\u}}})", "\uFFFD"},
        TextCase{"symbol_field_unicode", R"({\rtf1{\field{\*\fldinst SYMBOL 8364 \\u}}})", "\u20AC"},
        TextCase{"table_cells_become_tabs",
                 R"({\rtf1\trowd\cellx100\cellx200\cellx300\pard\intbl a\cell b\cell c\cell\row\pard after})",
                 "a\tb\tc\nafter"},
        TextCase{"table_empty_cells_inside_row", R"({\rtf1 a\cell\cell c\cell\row})", "a\t\tc\n"},
        TextCase{"nested_row_ends_paragraph",
                 R"({\rtf1 x\nestcell y\nestcell{\*\nesttableprops\trowd\cellx10\nestrow}{\nonesttables\par}z\cell\row})",
                 "x\ty\nz\n"},
        TextCase{"bin_in_body_dropped", "{\\rtf1 a\\bin3 }}}b}", "ab"},
        TextCase{"upr_reads_unicode_part", R"({\rtf1{\upr{\f0 ansi}{\*\ud{\u945?}}}x})", "\u03B1x"},
        TextCase{"hidden_text_shown", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "ahiddenbcd"},
        TextCase{"footnote_mark_numbers", R"({\rtf1 a{\super\chftn}{\footnote{\super\chftn} note} b{\super\chftn}{\footnote x}})", "a1 b2"},
        TextCase{"list_text_kept", R"({\rtf1{\listtext 1.\tab}item})", "1.\titem"},
        TextCase{"c0_and_nul_dropped_tab_kept", bytes("{\\rtf1 a\0b\x01\tc}"), "ab\tc"},
        TextCase{"destination_past_depth_limit",
                 "{\\rtf1 " + repeat("{\\b ", 3000) + "a{\\*\\foo hidden}{\\pict 00}b" + repeat("}", 3000) + "c}", "abc"},
        TextCase{"text_after_root_ignored", R"({\rtf1 a}b)", "a", RtfStatus::Repaired},
        TextCase{"trailing_white_space_is_fine", "{\\rtf1 a}\r\n\0", "a"},
        TextCase{"leading_white_space_and_bom", "\xEF\xBB\xBF \r\n{\\rtf1 a}", "a"},
        TextCase{"plain_text_is_not_rtf", "Hello {\\rtf1}", "", RtfStatus::NotRtf},
        TextCase{"rtf_needs_the_brace", "\\rtf1 x}", "", RtfStatus::NotRtf}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReaderText,
    testing::Values(
        TextCase{"hex_default_1252", R"({\rtf1\ansi caf\'e9 \'80})", "caf\u00E9 \u20AC"},
        TextCase{"ansicpg", R"({\rtf1\ansi\ansicpg1251 \'e9})", "\u0439"},
        TextCase{"unknown_ansicpg_is_1252", R"({\rtf1\ansi\ansicpg99999 \'e9})", "\u00E9"},
        TextCase{"mac", R"({\rtf1\mac \'e9})", "\u00C8"},
        TextCase{"pc", R"({\rtf1\pc \'e9})", "\u0398"},
        TextCase{"font_charset_wins",
                 R"({\rtf1\ansi{\fonttbl{\f0 A;}{\f1\fcharset161 G;}{\f2\fcharset177 H;}}\f1\'e9\f2\'e9\f0\'e9})",
                 "\u03B9\u05D9\u00E9"},
        TextCase{"font_cpg_wins",
                 R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg1251 A;}}\f0\'e9})", "\u0439"},
        TextCase{"charset_default_uses_document_page",
                 R"({\rtf1\ansi\ansicpg1253{\fonttbl{\f0\fcharset1 A;}}\f0\'e9})", "\u03B9"},
        TextCase{"raw_8bit_text", "{\\rtf1\\ansi\\ansicpg1251 \xe9}", "\u0439"},
        TextCase{"symbol_font_private_use",
                 R"({\rtf1{\fonttbl{\f0 A;}{\f1\fcharset2 Marlett;}}a{\f1 ab\'b7}c})", "a\uF061\uF062\uF0B7c"},
        TextCase{"utf8_code_page", R"({\rtf1{\fonttbl{\f0\fcharset128\cpg65001 A;}}\f0\'e4\'b8\'ad\'e5\'9c\'8b})", "\u4E2D\u570B"},
        TextCase{"undefined_double_byte_pair_is_one_char",
                 R"({\rtf1{\fonttbl{\f0\fcharset136 M;}}\f0 a\'84\'68b})", "a\uFFFDb"},
        TextCase{"thai", R"({\rtf1{\fonttbl{\f0\fcharset222 T;}}\f0\'a1})", "\u0E01"},
        TextCase{"shift_jis_pair", R"({\rtf1{\fonttbl{\f0\fcharset128 M;}}\f0\'82\'a0})", "\u3042"},
        TextCase{"shift_jis_trail_as_text", R"({\rtf1{\fonttbl{\f0\fcharset128 M;}}\f0\'83@\'83\'5c})",
                 "\u30A1\u30BD"},
        TextCase{"gbk", R"({\rtf1{\fonttbl{\f0\fcharset134 S;}}\f0\'c4\'e3})", "\u4F60"},
        TextCase{"hangul", R"({\rtf1{\fonttbl{\f0\fcharset129 K;}}\f0\'b0\'a1})", "\uAC00"},
        TextCase{"big5", R"({\rtf1{\fonttbl{\f0\fcharset136 B;}}\f0\'a4@})", "\u4E00"},
        TextCase{"lone_lead_byte", R"({\rtf1{\fonttbl{\f0\fcharset128 M;}}{\f0\'82}x})", "\uFFFDx"},
        TextCase{"unicode_fallback_skipped", R"({\rtf1\u8364\'80 x})", "\u20AC x"},
        TextCase{"uc0", R"({\rtf1\uc0\u8364 x})", "\u20ACx"},
        TextCase{"uc2_skips_two_bytes", R"({\rtf1\uc2\u12354\'82\'a0 x})", "\u3042 x"},
        TextCase{"fallback_word_counts_once", R"({\rtf1\u8364\par x})", "\u20ACx"},
        TextCase{"fallback_ends_at_group", R"({\rtf1\uc3{\u8364}abc})", "\u20ACabc"},
        TextCase{"negative_unicode", R"({\rtf1\u-3913?})", "\uF0B7"},
        TextCase{"unicode_in_font_name_and_text",
                 R"({\rtf1{\fonttbl{\f0 \u23435?\u20307?;}}\f0\u23435?})", "\u5B8B"}),
    [](const auto& info) { return std::string(info.param.name); });

// \* marks only the destination that opens a group; a destination named later in a group
// hides the rest of it, but object data, which holds no groups, ends where a group opens.
INSTANTIATE_TEST_SUITE_P(
    Destinations, ReaderText,
    testing::Values(
        TextCase{"star_inside_group_ignores_unknown_word",
                 R"({\rtf1{\i0\b0\*\cs7\cf0 The quick brown fox\par jumps}})", "The quick brown fox\njumps"},
        TextCase{"star_inside_root_group", R"({\rtf1\ansi\*\cs7 a{\b b}c})", "abc"},
        TextCase{"star_before_known_word_inside_group", R"({\rtf1 a\*\b b\*\b0 c})", "abc"},
        TextCase{"star_after_brace_and_blanks", R"({\rtf1 a{  \*\foo hidden}b})", "a  b"},
        TextCase{"star_destination_after_brace_hides_nested_groups",
                 R"({\rtf1 a{\*\foo x{\b y}z}b})", "ab"},
        TextCase{"objdata_inside_object_group_keeps_result",
                 R"({\rtf1{\object\objdata 414243{\result safe fallback\par}}})", "safe fallback\n"},
        TextCase{"objdata_inside_object_group_hides_data", R"({\rtf1 a{\object\objemb\objdata 414243}b})", "ab"},
        TextCase{"objdata_ends_at_a_group", R"({\rtf1 a{\object\objdata 4142{\result X} tail}b})", "aX tailb"},
        TextCase{"picture_after_formatting_hides_its_data",
                 R"({\rtf1 a{\b\pict{\*\picprop{\sp{\sn x}{\sv y}}}\pngblip 89504e47}b})", "ab"},
        TextCase{"skipped_destination_after_formatting", R"({\rtf1 a{\b\info hidden}b})", "ab"},
        TextCase{"footnote_after_formatting_hides_its_groups", R"({\rtf1 a{\b\footnote note {\i it} more}b})",
                 "ab"}),
    [](const auto& info) { return std::string(info.param.name); });

// What other writers put where a word processor shows text: TextEdit's separators, text
// boxes, symbol-font bullets and automatic note numbers.
INSTANTIATE_TEST_SUITE_P(
    Writers, ReaderText,
    testing::Values(
        TextCase{"line_and_paragraph_separators", R"({\rtf1\ansi A\uc0\u8232 B\line C\uc0\u8233 D\par})",
                 "A\nB\nC\nD\n"},
        TextCase{"separators_with_fallback", R"({\rtf1 a\u8232?b\u8233?c})", "a\nb\nc"},
        TextCase{"separator_in_skipped_part", R"({\rtf1 a{\*\foo \u8233?}b{\footnote \u8232?}c})", "abc"},
        TextCase{"text_box_where_it_stands",
                 R"({\rtf1 before{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt in the box\par}}}after})",
                 "before\nin the box\nafter"},
        TextCase{"text_box_outside_instance",
                 R"({\rtf1 a{\shp{\*\shpinst\shpleft1{\sp{\sn shapeType}{\sv 1}}}{\shptxt box}}b})", "a\nbox\nb"},
        TextCase{"text_box_at_paragraph_start", R"({\rtf1 a\par{\shp{\*\shpinst{\shptxt box\par}}}b})", "a\nbox\nb"},
        TextCase{"shape_properties_and_result_not_text",
                 R"({\rtf1{\shp{\*\shpinst stray{\sp{\sn wzName}{\sv Box 1}}{\sp{\sn pib}{\sv {\pict 00}}}}{\shprslt{\*\do\dptxbx{\dptxbxtext copy}}}}x})",
                 "x"},
        TextCase{"shape_group_boxes_in_order",
                 R"({\rtf1{\shpgrp{\*\shpinst{\sp{\sn groupLeft}{\sv 0}}{\shp{\*\shpinst{\shptxt one}}}{\shpgrp{\shp{\*\shpinst{\shptxt two}}}}}{\shprslt r}}})",
                 "one\ntwo\n"},
        TextCase{"hidden_shape_text_not_shown",
                 R"({\rtf1 a{\shp{\*\shpinst{\sp{\sn fHidden}{\sv 1}}{\shptxt hidden}}}b})", "ab"},
        TextCase{"text_box_in_skipped_part", R"({\rtf1 a{\header{\shp{\*\shpinst{\shptxt h}}}}b})", "ab"},
        TextCase{"symbol_face_characters",
                 R"({\rtf1{\fonttbl{\f0 A;}{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;}}{\f1 ab\'b7\'ae }{\f2\'a7\'fc}})",
                 "\u03B1\u03B2\u2022\u2192 \u25AA\u2713"},
        TextCase{"symbol_face_by_unicode", R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}}\f1\u-3913?\u-3999?})",
                 "\u2022\u03B1"},
        TextCase{"symbol_face_unmapped_glyph_private_use",
                 R"({\rtf1{\fonttbl{\f1\fcharset2 Symbol;}{\f2\fcharset2 Wingdings;}}{\f1\'60\'80}{\f2\'ff}})",
                 "\uF060\uF080\uF0FF"},
        TextCase{"symbol_name_needs_symbol_charset", R"({\rtf1{\fonttbl{\f1\fcharset0 Symbol;}}\f1 a\'b7})", "a\u00B7"},
        TextCase{"other_symbol_faces_private_use", R"({\rtf1{\fonttbl{\f1\fcharset2 Wingdings 2;}}\f1\'a7})", "\uF0A7"},
        TextCase{"note_marks_numbered_in_order",
                 R"({\rtf1 a{\super\chftn}{\*\footnote\pard{\super\chftn} one {\super\chftn}} b{\super\chftn}{\*\footnote{\super\chftn} two} c{\super\chftn}})",
                 "a1 b2 c3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A separator ends a paragraph of the model, not a line of its text.
TEST(ReaderParagraphs, SeparatorsAreBreaks) {
  const Document d = readRtf(R"({\rtf1 A\uc0\u8232 B\line C\uc0\u8233 D})").document;
  // Fatal, as the lines below index both paragraphs.
  ASSERT_EQ(d.paragraphs.size(), 2u);
  // Wraps one paragraph in a document of its own, so that plainText gives its text without the
  // break that leads to the next.
  EXPECT_EQ(plainText(Document{{d.paragraphs[0]}}), "A\nB\nC");
  EXPECT_EQ(plainText(Document{{d.paragraphs[1]}}), "D");
}

// A symbol face draws only its private-use codes: a glyph read as its Unicode character
// leaves the face, so that it shows in the face around it; the others keep it.
TEST(ReaderSymbolFaces, MappedCharactersLeaveTheFace) {
  // Under \f1 the input holds three characters: a is mapped to U+03B1, byte 60 has no mapping and
  // becomes U+F060, and -3913 is U+F0B7, which is mapped to the bullet U+2022. Neighbours of equal
  // format are merged by normalized, so the number of runs depends on the formats alone.
  const Document d = normalized(
      readRtf(R"({\rtf1{\fonttbl{\f0 Times;}{\f1\fcharset2 Symbol;}}\f1 a\'60\u-3913?})").document);
  ASSERT_EQ(d.paragraphs.size(), 1u);
  // The namespace is spelled out because inside a test body plain Run would name the member
  // function testing::Test::Run.
  const std::vector<tavelin::Run>& runs = d.paragraphs[0].runs;
  // Three runs mean that the middle one differs in format from both of its neighbours; with a
  // format in common they would have been merged.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "\u03B1");
  EXPECT_EQ(runs[1].text, "\uF060");
  EXPECT_EQ(runs[2].text, "\u2022");
  // The name expected is empty, not Times: the run of a mapped character names no face at all and
  // has charset 0, although \f0 stands in the font table.
  for (const tavelin::Run* r : {&runs[0], &runs[2]}) {
    EXPECT_EQ(r->format.fontName, "");
    EXPECT_EQ(r->format.charset, 0);
  }
  // The unmapped glyph has to keep both face and charset, since its private-use code means nothing
  // in another font.
  EXPECT_EQ(runs[1].format.fontName, "Symbol");
  EXPECT_EQ(runs[1].format.charset, 2);
}

// ---- what the model does not keep, counted by kind

struct DroppedCase {
  const char* name;
  std::string rtf;
  std::vector<std::pair<DroppedKind, std::size_t>> counts;  // kinds not named count 0
  friend void PrintTo(const DroppedCase& c, std::ostream* os) { *os << c.name; }
};

// Ties the DroppedCase rows to the test below; it has no set-up of its own, so a row depends on
// nothing but its input.
class ReaderDropped : public testing::TestWithParam<DroppedCase> {};

TEST_P(ReaderDropped, CountsWhatItDoesNotKeep) {
  const DroppedCase& c = GetParam();
  // Begins with no kind counted and then takes the pairs of the row, so a row states just the
  // kinds it expects to find.
  DroppedContent expected;
  for (const auto& [kind, n] : c.counts) expected[kind] = n;
  const RtfReadResult r = readRtf(c.rtf);
  // Goes through the kinds of kDroppedKindOrder and not through those of the row, so content
  // counted under a kind that the row doesn't name fails as well, with the name of that kind in
  // the message.
  for (DroppedKind kind : kDroppedKindOrder)
    EXPECT_EQ(r.dropped[kind], expected[kind]) << droppedKindName(kind);
  // any() has to agree with the counts. For this check to work a row must leave out a kind that is
  // absent, not list it with 0.
  EXPECT_EQ(r.dropped.any(), !c.counts.empty());
}

using K = DroppedKind;
// One thing counts once, however many forms the input gives it: a \shppict picture and its
// \nonshppict twin are one picture, and an object's result picture falls under the object. Rows
// that follow each other form one table, so tables_not_cells, with two rows, a paragraph and one
// more row, gives 2. \ftnalt directly in a note or in a group nested in it makes an endnote, so
// the four notes of footnotes_and_endnotes_by_ftnalt split 2 and 2. A header with nothing but
// `\pard\par` is not counted, hence 3 from four parts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReaderDropped,
    testing::Values(
        DroppedCase{"plain_text", R"({\rtf1{\fonttbl{\f0 A;}}{\info{\title T}}\b a\par b{\field{\*\fldinst PAGE}{\fldrslt 1}}})", {}},
        DroppedCase{"pictures", R"({\rtf1 a{\pict\pngblip 89}b{\pict\jpegblip ff}})", {{K::Pictures, 2}}},
        DroppedCase{"picture_with_its_fallback_twin",
                    R"({\rtf1{\*\shppict{\pict{\*\picprop{\sp{\sn x}{\sv 1}}}\pngblip 00}}{\nonshppict{\pict\wmetafile8 00}}})",
                    {{K::Pictures, 1}}},
        DroppedCase{"object_with_its_result_picture",
                    R"({\rtf1{\object\objemb{\*\objclass Excel}{\*\objdata 0102}{\result{\pict\wmetafile8 00}}}})",
                    {{K::Objects, 1}}},
        DroppedCase{"shapes_without_text",
                    R"({\rtf1{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 1}}}}{\shp{\*\shpinst{\shptxt \par}}}{\*\do\dobxpage\dpline})",
                    {{K::Shapes, 3}}},
        DroppedCase{"picture_shape",
                    R"({\rtf1{\shp{\*\shpinst{\sp{\sn pib}{\sv {\pict\pngblip 00}}}}{\shprslt{\pict\wmetafile8 00}}}})",
                    {{K::Pictures, 1}}},
        DroppedCase{"text_box_is_kept", R"({\rtf1{\shp{\*\shpinst{\sp{\sn shapeType}{\sv 202}}{\shptxt kept}}}})", {}},
        DroppedCase{"hidden_text_box", R"({\rtf1{\shp{\*\shpinst{\sp{\sn fHidden}{\sv 1}}{\shptxt gone}}}})",
                    {{K::Shapes, 1}}},
        DroppedCase{"tables_not_cells",
                    R"({\rtf1\trowd\cellx1\cellx2\pard\intbl a\cell b\cell\row\trowd\cellx1\cellx2\pard\intbl c\cell d\cell\row)"
                    R"(\pard between\par\trowd\cellx1\pard\intbl e\cell\row\pard end})",
                    {{K::Tables, 2}}},
        DroppedCase{"rows_without_intbl", R"({\rtf1\trowd\cellx1 a\cell\row\trowd\cellx1 b\cell\row})", {{K::Tables, 1}}},
        DroppedCase{"nested_table_in_its_table",
                    R"({\rtf1\pard\intbl x\nestcell{\*\nesttableprops\trowd\cellx10\nestrow}{\nonesttables\par}z\cell\row\pard after})",
                    {{K::Tables, 1}}},
        DroppedCase{"headers_and_footers_with_content",
                    R"({\rtf1{\header\pard h\par}{\footerl\pard{\field{\*\fldinst PAGE}}\par}{\headerf\pard\par}{\footerr \chpgn}x})",
                    {{K::HeadersFooters, 3}}},
        DroppedCase{"links", R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x/"}{\fldrslt x}}{\field{\*\fldinst  hyperlink \\l "_Toc1"}{\fldrslt y}}{\field{\*\fldinst PAGEREF _Toc1}{\fldrslt 1}}})",
                    {{K::Links, 2}}},
        DroppedCase{"inside_skipped_parts_only_the_part",
                    R"({\rtf1{\header{\pict 00}\trowd\cellx1 a\cell\row}{\footnote{\pict 00}}{\*\foo{\pict 00}}x})",
                    {{K::HeadersFooters, 1}, {K::Footnotes, 1}}},
        DroppedCase{"footnotes_and_endnotes_by_ftnalt",
                    R"({\rtf1 a{\super\chftn}{\footnote\pard\plain{\super\chftn} one}b{\*\footnote\ftnalt\pard two})"
                    R"(c{\b\footnote three {\i it}}d{\footnote\pard{\ftnalt}four}})",
                    {{K::Footnotes, 2}, {K::Endnotes, 2}}},
        DroppedCase{"ftnalt_outside_a_note_is_no_note", R"({\rtf1\ftnalt a{\ftnalt}{\footnote n}\ftnalt b})",
                    {{K::Footnotes, 1}}},
        DroppedCase{"notes_of_skipped_parts_and_objects_not",
                    R"({\rtf1{\header h{\footnote n}}{\*\annotation{\footnote\ftnalt n}}{\object{\*\objdata 00}{\result{\footnote n}}}})",
                    {{K::HeadersFooters, 1}, {K::Objects, 1}}},
        DroppedCase{"notes_in_text_boxes_and_cells",
                    R"({\rtf1{\shp{\*\shpinst{\shptxt a{\footnote n}}}}\trowd\cellx1\pard\intbl b{\footnote\ftnalt n}\cell\row})",
                    {{K::Tables, 1}, {K::Footnotes, 1}, {K::Endnotes, 1}}},
        DroppedCase{"a_file_cut_short_inside_a_note", R"({\rtf1 a{\footnote\ftnalt n)", {{K::Endnotes, 1}}},
        DroppedCase{"everything",
                    R"({\rtf1{\header h}{\pict 00}{\pict 00}{\pict 00}\trowd\cellx1 a\cell\row\pard{\object{\*\objdata 00}}{\shp{\*\shpinst}}{\field{\*\fldinst HYPERLINK "u"}{\fldrslt l}})"
                    R"({\footnote f}{\footnote\ftnalt e}})",
                    {{K::Pictures, 3}, {K::Objects, 1}, {K::Shapes, 1}, {K::Tables, 1}, {K::HeadersFooters, 1},
                     {K::Footnotes, 1}, {K::Endnotes, 1}, {K::Links, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- hostile input: every case loads in bounded time and memory, and gives what can be read.

struct HostileCase {
  const char* id;
  // Builds the input when the test runs and not when the table is set up, so a large input, such
  // as the 32 MiB of B28c, exists only during its own test.
  std::function<std::string()> make;
  RtfStatus status;
  std::string text;  // expected plain text, or a required substring when `contains` is set
  bool contains = false;
  // Further checks on the document. A row without them leaves this empty, so the test has to ask
  // before it calls.
  std::function<void(const Document&)> check = nullptr;
  friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.id; }
};

class ReaderHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(ReaderHostile, LoadsWhatCanBeRead) {
  const HostileCase& c = GetParam();
  // Kept in a variable because the error offset is compared with its size further down.
  const std::string input = c.make();
  RtfReadResult r = readRtf(input);
  EXPECT_EQ(r.status, c.status) << r.message;
  const std::string text = plainText(r.document);
  if (c.contains) {
    // Each byte of `text` is looked up by itself, so neither order nor what lies between matters.
    // B20 relies on this: its a, b and c end up among cell and row breaks that the case leaves
    // open.
    for (char ch : c.text) EXPECT_NE(text.find(ch), std::string::npos) << "missing " << ch;
  } else if (c.status != RtfStatus::NotRtf) {
    EXPECT_EQ(text, c.text);
  }
  // A repair has to come with a message and with a place in the input. The offset may equal the
  // size, the position just past the last byte, which is where input that breaks off ends.
  if (r.status == RtfStatus::Repaired) {
    EXPECT_FALSE(r.message.empty());
    EXPECT_LE(r.errorOffset, input.size());
  }
  // Called while `r` is still alive, since the checks follow pointers from runWith into this
  // document.
  if (c.check) c.check(r.document);
}

// Stops at the first NUL byte, so B09, which has one in the middle, goes through bytes() instead.
std::string s(const char* lit) { return lit; }

// Sizes, numbers and nesting far past normal use. The status tells damage from oddity: input that
// breaks off or goes on after the root group is Repaired, while out-of-range numbers and bad hex
// such as \'zz stay Ok. In B11, -10179 and -8704 are D83D and DE00, a surrogate pair that joins to
// U+1F600; the lone 55357 in B10 is the same first half and gives U+FFFD. Literals such as "\x1f"
// "c" are split because a hex escape would otherwise take in a following letter from a to f.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderHostile,
    testing::Values(
        HostileCase{"B01", [] { return "{\\rtf1" + repeat("{", 100000) + "x" + repeat("}", 100000) + "}"; },
                    RtfStatus::Ok, "x"},
        HostileCase{"B02", [] { return s("{\\rtf1 Hello {\\b bold {\\i more"); }, RtfStatus::Repaired,
                    "Hello bold more", false,
                    [](const Document& d) {
                      // Both inner groups are never closed, yet their formatting counts: "more" is
                      // italic by its own group and bold by the one around it. If the run is
                      // missing, ASSERT_NE leaves this lambda before the pointer is used.
                      ASSERT_NE(runWith(d, "more"), nullptr);
                      EXPECT_TRUE(runWith(d, "more")->format.bold);
                      EXPECT_TRUE(runWith(d, "more")->format.italic);
                      EXPECT_FALSE(runWith(d, "Hello")->format.bold);
                    }},
        HostileCase{"B03", [] { return s("{\\rtf1 a}}}}b}"); }, RtfStatus::Repaired, "a"},
        HostileCase{"B04a", [] { return s(""); }, RtfStatus::NotRtf, ""},
        HostileCase{"B04b", [] { return std::string(1024, '\0'); }, RtfStatus::NotRtf, ""},
        HostileCase{"B04c", [] { return s("{\\rtf"); }, RtfStatus::NotRtf, ""},
        HostileCase{"B04d", [] { return s("\xef\xbb\xbf{\\rtf1 x}"); }, RtfStatus::Ok, "x"},
        HostileCase{"B05", [] { return "{\\rtf1\\" + std::string(100000, 'A') + "1 x}"; }, RtfStatus::Ok, "x"},
        HostileCase{"B06",
                    [] {
                      // None of these numbers fits a signed 32-bit integer: 2147483648 is one
                      // above the largest, -2147483649 one below the smallest, and 4294967296 is 2
                      // to the power of 32, which would wrap to 0. The digits must still be
                      // consumed as part of their control words, or they would show up as text.
                      return "{\\rtf1\\fs" + std::string(1000, '9') +
                             " \\li-99999999999 \\cf4294967296 \\fi2147483648 \\sb-2147483649 x}";
                    },
                    RtfStatus::Ok, "x", false,
                    [](const Document& d) {
                      // The oversized \fs is clamped to the upper limit of 3276 half-points, which
                      // is 1638 points; it neither wraps nor falls back to the default size.
                      EXPECT_EQ(runWith(d, "x")->format.halfPoints, 3276);
                      // There is no colour table here, so the index points at nothing and the
                      // colour stays automatic.
                      EXPECT_TRUE(runWith(d, "x")->format.color.automatic);
                    }},
        HostileCase{"B07a", [] { return s("{\\rtf1 x\\"); }, RtfStatus::Repaired, "x"},
        HostileCase{"B07b", [] { return s("{\\rtf1 x\\'"); }, RtfStatus::Repaired, "x"},
        HostileCase{"B07c", [] { return s("{\\rtf1 x\\'4"); }, RtfStatus::Repaired, "x"},
        HostileCase{"B07d", [] { return s("{\\rtf1 x\\u-"); }, RtfStatus::Repaired, "x"},
        HostileCase{"B08", [] { return s("{\\rtf1 a\\'zzb\\'4\\'G1c\\'3?d}"); }, RtfStatus::Ok, "azzbG1c?d"},
        HostileCase{"B08-libreoffice", [] { return s("{\\rtf1 x\\u345\\'3?x\\par}"); }, RtfStatus::Ok,
                    "x\u0159x\n"},
        HostileCase{"B09", [] { return bytes("{\\rtf1 a\x00" "b\x01\x1f" "c\xff" "d\r\ne}"); },
                    RtfStatus::Ok, "abc\u00FFde"},
        HostileCase{"B10",
                    [] { return s("{\\rtf1 \\u-1?\\u-32768?\\u65535?\\u99999999?\\u-3913?\\u0?\\u55357?x}"); },
                    RtfStatus::Ok, "\uFFFD\u8000\uFFFD\uFFFD\uF0B7\uFFFDx"},
        HostileCase{"B11", [] { return s("{\\rtf1 \\u-10179?\\u-8704?}"); }, RtfStatus::Ok, "\U0001F600"},
        HostileCase{"B12", [] { return s("{\\rtf1{\\uc2147483647\\u8364 abc\\par def}{\\uc-5\\u8364 g}h}"); },
                    RtfStatus::Ok, "\u20AC\u20ACgh"},
        HostileCase{"B13", [] { return s("{\\rtf1\\uc1{\\uc3\\u8364 xyz}\\u8364 ?ok}"); }, RtfStatus::Ok,
                    "\u20AC\u20ACok"},
        HostileCase{"B14",
                    [] {
                      std::string r = "{\\rtf1{\\fonttbl";
                      // Gives {\f0A;} to {\f39999A;}. The digits end at the A, so the name needs
                      // no space before it.
                      for (int i = 0; i < 40000; ++i) r += "{\\f" + std::to_string(i) + "A;}";
                      return r + "}\\f39999 x}";
                    },
                    RtfStatus::Ok, "x", false,
                    [](const Document& d) { EXPECT_EQ(runWith(d, "x")->format.fontName, "A"); }},
        HostileCase{"B15",
                    [] {
                      // The font numbers are keys, not positions: -1 and 65536 are as good as 0.
                      // \f0 is defined twice and \f7 not at all, so z shows both which definition
                      // counts and what an undefined number falls back to.
                      return s("{\\rtf1{\\fonttbl{\\f-1 A;}{\\f2147483647 B;}{\\f65536 C;}{\\f0 D;}{\\f0 E;}}"
                               "\\f-1 x\\f65536 y\\f7 z}");
                    },
                    RtfStatus::Ok, "xyz", false,
                    [](const Document& d) {
                      EXPECT_EQ(runWith(d, "x")->format.fontName, "A");
                      // Cut down to 16 bits, 65536 would be 0, and y would come out as E; the
                      // number has to keep its full width.
                      EXPECT_EQ(runWith(d, "y")->format.fontName, "C");
                      EXPECT_EQ(runWith(d, "z")->format.fontName, "E");  // the default font, last entry won
                    }},
        HostileCase{"B16", [] { return "{\\rtf1{\\fonttbl{\\f0\\fnil " + std::string(1000000, 'A') + ";}}\\f0 x}"; },
                    RtfStatus::Ok, "x", false,
                    [](const Document& d) { EXPECT_EQ(runWith(d, "x")->format.fontName, std::string(255, 'A')); }},
        HostileCase{"B17",
                    [] {
                      // The leading semicolon closes entry 0, so \cf3 is one of the repeated
                      // entries. The indices 99999999, -1 and 70000 go with \cf, \cb and
                      // \highlight in turn, and none of them may disturb the text.
                      return "{\\rtf1{\\colortbl;" + repeat("\\red999\\green-5\\blue256;", 100000) +
                             "}\\cf99999999 x\\cb-1 y\\highlight70000 z\\cf3 w}";
                    },
                    RtfStatus::Ok, "xyzw", false,
                    [](const Document& d) {
                      EXPECT_TRUE(runWith(d, "x")->format.color.automatic);
                      // Components are clamped to 0..255 one by one: 999 gives 255, -5 gives 0 and
                      // 256 gives 255. Keeping just the low byte would give 231, 251 and 0.
                      EXPECT_EQ(runWith(d, "w")->format.color, TextColor::rgb(255, 0, 255));
                    }},
        HostileCase{"B18",
                    [] {
                      // Styles 1 and 2 are based on each other and style 3 on itself, so code that
                      // follows \sbasedon until it finds a root would never stop.
                      return s("{\\rtf1{\\stylesheet{\\s1\\sbasedon2 A;}{\\s2\\sbasedon1 B;}{\\s3\\sbasedon3\\snext3 C;}}"
                               "\\s1 x\\s3 y}");
                    },
                    RtfStatus::Ok, "xy"},
        HostileCase{"B19",
                    [] {
                      // The override announces 25 levels but 30 groups follow, \ls999 names no
                      // list, and the levels 99 and -1 are out of range. None of this may cost
                      // text: both paragraphs come through, without any list numbers added.
                      return "{\\rtf1{\\*\\listtable{\\list\\listid1{\\listlevel{\\leveltext\\'02\\'09.;}{\\levelnumbers\\'01\\'05;}}}}"
                             "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount25" +
                             repeat("{\\lfolevel\\listoverridestartat\\levelstartat-7}", 30) +
                             "\\ls1}}\\pard\\ls1\\ilvl99 a\\par\\pard\\ls999\\ilvl-1 b}";
                    },
                    RtfStatus::Ok, "a\nb"},
        HostileCase{"B20",
                    [] {
                      // A cell and a row end before the first \trowd, the cell edges jump between
                      // -5 and 100 ten thousand times over, and the nested cell claims a depth of
                      // 1000000. The row sets `contains`, so just the survival of the three
                      // letters is required.
                      return "{\\rtf1\\cell\\row\\trowd" + repeat("\\cellx-5\\cellx100", 5000) +
                             " a\\cell b\\cell\\cell\\cell\\row\\pard\\intbl\\itap1000000 c\\nestcell"
                             "{\\*\\nesttableprops\\trowd\\cellx10\\nestrow}\\row}";
                    },
                    RtfStatus::Ok, "abc", true},
        HostileCase{"B21a", [] { return bytes("{\\rtf1{\\pict\\pngblip\\bin2147483647 \x89PNG}"); },
                    RtfStatus::Repaired, ""},
        HostileCase{"B21b", [] { return s("{\\rtf1\\bin99999999999 x}"); }, RtfStatus::Repaired, ""},
        HostileCase{"B22", [] { return s("{\\rtf1 a{\\*\\foo\\bin5 }}}}}}b\\bin2 \xc3\xa9" "c}"); },
                    RtfStatus::Ok, "abc"},
        HostileCase{"B23",
                    [] {
                      // The picture states extreme sizes, and a z stands among its hex digits with
                      // over a million more digits behind it. All of this belongs to the skipped
                      // group, so it must not leak out as text, and the x after the group must
                      // still be read.
                      return "{\\rtf1{\\pict\\pngblip\\picw2147483647\\pich2147483647\\picwgoal-1\\pichgoal99999999 "
                             "89504e47z0d0a1a0" +
                             std::string((1 << 20) + 1, 'a') + "}x}";
                    },
                    RtfStatus::Ok, "x"},
        HostileCase{"B24",
                    [] {
                      // The property value is 400000 digits long and lies in a shape without
                      // \shptxt, so none of it counts as text.
                      return "{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn pFragments}{\\sv 8;65535;" + repeat("41", 200000) +
                             "}}}}x}";
                    },
                    RtfStatus::Ok, "x"},
        HostileCase{"B25",
                    [] {
                      // Class name, data and result picture all lie inside the object's group and
                      // none of them is text; the x stands after that group.
                      return "{\\rtf1{\\object\\objautlink\\objupdate\\rsltpict{\\*\\objclass Equation.3}"
                             "{\\*\\objdata 01050000020000000b000000" +
                             repeat("41", 1000) + "}{\\result{\\pict\\pngblip 89504e47}}}x}";
                    },
                    RtfStatus::Ok, "x"},
        HostileCase{"B26",
                    [] {
                      // Field instructions and the template's address are not text, so just the
                      // results r1 and r2 show. The 2000 fields nested in each other's
                      // instructions have no result, and the X in the innermost one stays hidden
                      // with them.
                      return "{\\rtf1{\\*\\template http://127.0.0.1:9/t.dotm}"
                             "{\\field{\\*\\fldinst INCLUDEPICTURE \"http://127.0.0.1:9/a.png\" \\\\d}{\\fldrslt r1}}"
                             "{\\field{\\*\\fldinst HYPERLINK \"file:///etc/passwd\"}{\\fldrslt r2}}" +
                             repeat("{\\field{\\*\\fldinst ", 2000) + "X" + repeat("}}", 2000) + "}";
                    },
                    RtfStatus::Ok, "r1r2"},
        HostileCase{"B27", [] { return "{\\rtf1" + repeat("{\\*\\zz", 50000) + repeat("}", 50000) + "x}"; },
                    RtfStatus::Ok, "x"},
        HostileCase{"B28a", [] { return "{\\rtf1 " + repeat("a\\b b\\b0 ", 1 << 20) + "}"; }, RtfStatus::Ok,
                    repeat("ab", 1 << 20), false,
                    [](const Document& d) {
                      ASSERT_EQ(d.paragraphs.size(), 1u);
                      // Each of the 1 << 20 repeats gives a plain "a" and a bold "b". Neighbours
                      // always differ in format, so nothing can be merged and 2 << 20 runs,
                      // 2097152 of them, remain.
                      EXPECT_EQ(d.paragraphs[0].runs.size(), std::size_t(2) << 20);
                    }},
        HostileCase{"B28b", [] { return "{\\rtf1 " + repeat("\\par ", 1000 * 1000) + "}"; }, RtfStatus::Ok,
                    std::string(1000 * 1000, '\n')},
        HostileCase{"B28c", [] { return "{\\rtf1 " + std::string(32 << 20, 'w') + "}"; }, RtfStatus::Ok,
                    std::string(32 << 20, 'w')},
        HostileCase{"B29",
                    [] {
                      // The brace right after \'82 closes the root group, as \f0 stands in no
                      // group of its own. The rest is text after the root, which makes the status
                      // Repaired, and the lone lead byte gives the single U+FFFD. The next case
                      // puts \f0 in a group and so reads to the end.
                      return s("{\\rtf1\\ansi\\ansicpg99999{\\fonttbl{\\f0\\fcharset128 MS Mincho;}{\\f1\\fcharset255 X;}"
                               "{\\f2\\fcharset134\\cpg936 S;}}\\f0 \\'82}{\\f1 a\\'82\\'a0\\'e9}{\\f2 \\'b0}\\'e9}");
                    },
                    RtfStatus::Repaired, "\uFFFD"},
        HostileCase{"B29-each-run-decoded-apart",
                    [] {
                      // A lead byte never pairs with a byte from another run: \'82 ends with its
                      // group and gives U+FFFD instead of taking the a that follows. Charset 255
                      // turns 82 A0 E9 into é, á and Ú. \'b0 is again alone in its group. The last
                      // \'e9 is read in the document's default font, \f0 with charset 128, where
                      // it is one more lone lead byte; page 1252 would have made it é.
                      return s("{\\rtf1\\ansi\\ansicpg99999{\\fonttbl{\\f0\\fcharset128 MS Mincho;}{\\f1\\fcharset255 X;}"
                               "{\\f2\\fcharset134\\cpg936 S;}}{\\f0 \\'82}{\\f1 a\\'82\\'a0\\'e9}{\\f2 \\'b0}\\'e9}");
                    },
                    RtfStatus::Ok, "\uFFFDa\u00E9\u00E1\u00DA\uFFFD\uFFFD"}),
    [](const auto& info) {
      // googletest accepts only letters, digits and underscores in a test name, so
      // "B29-each-run-decoded-apart" becomes "B29_each_run_decoded_apart". Ids must still differ
      // after this. The cast in the loop is needed because isalnum is undefined for a negative
      // char.
      std::string n = info.param.id;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// ---- formatting

struct FormatCase {
  const char* name;
  std::string rtf;
  std::string word;  // the text whose run is checked
  // Gets the format of the first run that holds `word`, so the word must not also occur in an
  // earlier run of the document.
  std::function<void(const CharFormat&)> check;
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class ReaderFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(ReaderFormat, Applies) {
  const FormatCase& c = GetParam();
  RtfReadResult r = readRtf(c.rtf);
  // Formatting rows have to be well-formed input; any other status stops the test before a format
  // is looked at.
  ASSERT_EQ(r.status, RtfStatus::Ok) << r.message;
  const tavelin::Run* found = runWith(r.document, c.word);
  // runWith also gives null for a word that is split over two runs. The printed text tells that
  // case from a word that is missing altogether.
  ASSERT_NE(found, nullptr) << plainText(r.document);
  c.check(found->format);
}

// The rows below refer to these tables by number, so entries must keep their places. Colours count
// from 0: the empty entry before the first semicolon, black, red, another empty one, then light
// grey as 4; index 5 is the first out of range. Font 1 has groups inside its entry, and neither
// their contents nor the \falt name may end up in "Arial CE".
const char* kTables =
    R"({\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset238{\*\panose 0}Arial CE{\*\falt Helv};}{\f2 Old;}})"
    R"({\colortbl;\red0\green0\blue0;\red255\green0\blue0;;\red192\green192\blue192;})";

// Puts the tables ahead of the body, since the body's \f and \cf refer to them, and makes font 0
// the default. The body follows a closing brace, so it can start with text or a control word
// alike.
std::string doc(const std::string& body) { return std::string("{\\rtf1\\ansi\\deff0") + kTables + body + "}"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderFormat,
    testing::Values(
        FormatCase{"defaults", doc("x"), "x",
                   [](const CharFormat& f) {
                     EXPECT_EQ(f.fontName, "Times New Roman");
                     EXPECT_EQ(f.halfPoints, 24);
                     EXPECT_FALSE(f.bold || f.italic || f.underline || f.strike);
                     EXPECT_TRUE(f.color.automatic);
                   }},
        FormatCase{"font_with_charset_and_skipped_parts", doc("\\f1 x"), "x",
                   [](const CharFormat& f) {
                     EXPECT_EQ(f.fontName, "Arial CE");
                     EXPECT_EQ(f.charset, 238);
                   }},
        FormatCase{"undefined_font_is_default", doc("\\f9 x"), "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.fontName, "Times New Roman"); }},
        FormatCase{"no_font_table", "{\\rtf1 x}", "x", [](const CharFormat& f) { EXPECT_EQ(f.fontName, ""); }},
        FormatCase{"old_font_table_without_groups", "{\\rtf1{\\fonttbl\\f0\\fswiss Helv;\\f1\\fmodern Cour;}\\f1 x}",
                   "x", [](const CharFormat& f) { EXPECT_EQ(f.fontName, "Cour"); }},
        FormatCase{"surrogate_pair_in_face", "{\\rtf1{\\fonttbl{\\f0 A\\u-10179?\\u-8704?\\u-10179?B;}}x}", "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.fontName, "A\U0001F600\uFFFDB"); }},
        FormatCase{"noncharacter_in_face", "{\\rtf1{\\fonttbl{\\f0 A\\u-2?;}}x}", "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.fontName, "A\uFFFD"); }},
        FormatCase{"escaped_semicolon_in_face", "{\\rtf1{\\fonttbl{\\f0 A\\'3bB;}}x}", "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.fontName, "A;B"); }},
        FormatCase{"size", doc("\\fs17 x"), "x", [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 17); }},
        FormatCase{"size_clamped_low", doc("\\fs1 x"), "x", [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 2); }},
        FormatCase{"size_zero_is_default", doc("\\fs40\\fs0 x"), "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.halfPoints, 24); }},
        FormatCase{"styles_on", doc("\\b\\i\\ul\\strike x"), "x",
                   [](const CharFormat& f) { EXPECT_TRUE(f.bold && f.italic && f.underline && f.strike); }},
        FormatCase{"styles_off_by_zero", doc("\\b\\i\\ul\\strike\\b0\\i0\\ul0\\strike0 x"), "x",
                   [](const CharFormat& f) { EXPECT_FALSE(f.bold || f.italic || f.underline || f.strike); }},
        FormatCase{"underline_kinds", doc("\\uldb a\\ulnone\\ulwave b\\ulnone\\ulth c\\ulnone\\ulw d"), "d",
                   [](const CharFormat& f) { EXPECT_TRUE(f.underline); }},
        FormatCase{"underline_colour_is_not_underline", doc("\\ulc2 x"), "x",
                   [](const CharFormat& f) { EXPECT_FALSE(f.underline); }},
        FormatCase{"ulnone", doc("\\ul\\ulnone x"), "x", [](const CharFormat& f) { EXPECT_FALSE(f.underline); }},
        FormatCase{"striked", doc("\\striked1 x"), "x", [](const CharFormat& f) { EXPECT_TRUE(f.strike); }},
        FormatCase{"group_scope", doc("{\\b\\cf2 in}out"), "out",
                   [](const CharFormat& f) {
                     // Closing the group brings back the format from before it, so "out" must show
                     // neither the bold nor the colour set inside.
                     EXPECT_FALSE(f.bold);
                     EXPECT_TRUE(f.color.automatic);
                   }},
        FormatCase{"plain_resets", doc("\\f1\\fs40\\b\\i\\cf2\\plain x"), "x",
                   [](const CharFormat& f) {
                     // Each setting made before \plain differs from its default (font 1, size 40,
                     // bold, italic, colour 2), so one that \plain failed to reset would show
                     // here.
                     EXPECT_EQ(f.fontName, "Times New Roman");
                     EXPECT_EQ(f.halfPoints, 24);
                     EXPECT_FALSE(f.bold || f.italic);
                     EXPECT_TRUE(f.color.automatic);
                   }},
        FormatCase{"explicit_black", doc("\\cf1 x"), "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.color, TextColor::rgb(0, 0, 0)); }},
        FormatCase{"automatic_first_entry", doc("\\cf1\\cf0 x"), "x",
                   [](const CharFormat& f) { EXPECT_TRUE(f.color.automatic); }},
        FormatCase{"empty_entry_is_automatic", doc("\\cf3 x"), "x",
                   [](const CharFormat& f) { EXPECT_TRUE(f.color.automatic); }},
        FormatCase{"colour", doc("\\cf4 x"), "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.color.ref(), clSilver); }},
        FormatCase{"colour_out_of_range", doc("\\cf5 x"), "x",
                   [](const CharFormat& f) { EXPECT_TRUE(f.color.automatic); }},
        FormatCase{"first_entry_explicit", "{\\rtf1{\\colortbl\\red0\\green0\\blue255;}\\cf0 x}", "x",
                   [](const CharFormat& f) { EXPECT_EQ(f.color.ref(), clBlue); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct AlignCase {
  const char* name;
  std::string rtf;
  // The alignments in document order; the length also states how many paragraphs are expected.
  std::vector<Alignment> paragraphs;
  friend void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }
};

class ReaderAlignment : public testing::TestWithParam<AlignCase> {};

TEST_P(ReaderAlignment, PerParagraph) {
  const AlignCase& c = GetParam();
  RtfReadResult r = readRtf(c.rtf);
  // Fatal, because the loop uses one index for both lists. The status is not checked here, so the
  // printed text is the help when the counts differ.
  ASSERT_EQ(r.document.paragraphs.size(), c.paragraphs.size()) << plainText(r.document);
  for (std::size_t i = 0; i < c.paragraphs.size(); ++i)
    EXPECT_EQ(r.document.paragraphs[i].alignment, c.paragraphs[i]) << "paragraph " << i;
}

using A = Alignment;
// A paragraph takes the alignment in force where its text stands, not the one at its \par: in
// `{\qc a}\par b` the group has closed before \par, yet a is centred. An empty paragraph has no
// text and takes what is set when it ends. That includes the last one, so `\pard\qr\par\pard\qc`
// gives two paragraphs, right and centred. \par alone resets nothing; \pard does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderAlignment,
    testing::Values(
        AlignCase{"each_kind", R"({\rtf1\pard\ql a\par\pard\qr b\par\pard\qc c\par\pard\qj d})",
                  {A::Left, A::Right, A::Center, A::Justify}},
        AlignCase{"persists_until_pard", R"({\rtf1\qc a\par b\par\pard c})", {A::Center, A::Center, A::Left}},
        AlignCase{"empty_paragraphs_keep_theirs", R"({\rtf1\pard\qr\par\pard\qc})", {A::Right, A::Center}},
        AlignCase{"grouped_text", R"({\rtf1{\qc a}\par b})", {A::Center, A::Left}},
        AlignCase{"not_from_skipped_parts", R"({\rtf1\qc{\header\pard\qr h}a})", {A::Center}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- fixtures on disk: files under pass/ load as Ok, files under fail/ load as Repaired;
// each may have a .txt beside it with the expected plain text.

std::string slurp(const std::filesystem::path& p) {
  // Binary mode keeps line ends and raw bytes as they are on disk, which matters for \bin data and
  // because the expected text is compared byte for byte.
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  // A file that can't be opened gives an empty string and no error.
  ss << f.rdbuf();
  return ss.str();
}

TEST(ReaderFixtures, LoadAsExpected) {
  // TAVELIN_TEST_DATA comes from outside this code and has to expand to a string, the directory
  // that holds rtf/.
  const std::filesystem::path root = std::filesystem::path(TAVELIN_TEST_DATA) / "rtf";
  int seen = 0;
  // Files under fuzz/ have no status to meet: for them it is enough that readRtf returns, plus the
  // text check where a .txt is present.
  for (const char* sub : {"pass", "fail", "fuzz"}) {
    const auto dir = root / sub;
    // A missing directory is passed over, as directory_iterator would throw on it.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      // Leaves out the .txt companions and anything else in the directory. The comparison is
      // case-sensitive, so a file ending in .RTF is not read.
      if (e.path().extension() != ".rtf") continue;
      ++seen;
      // Adds the path to each failure message in this pass of the loop, since one test covers all
      // the files.
      SCOPED_TRACE(e.path().string());
      RtfReadResult r = readRtf(slurp(e.path()));
      // `sub` is a const char*, and == on two of those would compare addresses; the std::string
      // makes it compare the letters.
      if (std::string(sub) == "pass") {
        EXPECT_EQ(r.status, RtfStatus::Ok) << r.message;
      } else if (std::string(sub) == "fail") {
        EXPECT_EQ(r.status, RtfStatus::Repaired) << r.message;
      }
      auto txt = e.path();
      txt.replace_extension(".txt");
      if (std::filesystem::exists(txt)) {
        // The comparison is exact: a newline that an editor adds at the end of the .txt makes it
        // fail unless the document ends with a paragraph break too.
        EXPECT_EQ(plainText(r.document), slurp(txt));
      }
    }
  }
  // Without this the test would pass when the data directory is wrong or empty, having read
  // nothing.
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace tavelin
