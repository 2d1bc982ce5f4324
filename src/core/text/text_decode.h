// Character decoding for word lists: UTF-8 checks, Windows-1252 and UTF-16 to
// UTF-8, and the width of a character in sheet columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF). The empty string is valid.
bool isValidUtf8(std::string_view bytes);

// The code point of a Windows-1252 byte. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value, as Windows converts them.
char32_t windows1252ToCodePoint(unsigned char byte);

// Appends Windows-1252 text converted to UTF-8.
void appendWindows1252AsUtf8(std::string& out, std::string_view bytes);

// UTF-16 (without its byte-order mark) to UTF-8. An unpaired surrogate and an
// odd byte at the end each become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF
// become U+FFFD. The one UTF-8 encoder of the core.
void appendUtf8(std::string& out, char32_t cp);

// Reads the code point at pos of UTF-8 text and moves pos past it. A byte that
// does not begin a well-formed sequence reads as U+FFFD and moves pos by one.
// Requires pos < text.size().
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// Columns a character takes in the sheet: 2 for East Asian wide and fullwidth
// characters, 0 for combining diacritical marks and zero-width format
// characters, else 1.
int columnWidth(char32_t cp);

// Columns of UTF-8 text (sum of columnWidth); for ASCII this is its byte count.
std::size_t columnWidth(std::string_view utf8);

// Characters that would break a line of the editor or of an RTF file: control
// characters other than tab, DEL, C1 controls, U+2028, U+2029, U+FFFC and the
// noncharacters U+FDD0..U+FDEF, U+FFFE, U+FFFF.
bool isDisruptive(char32_t cp);

// Appends the UTF-8 form of a word read as UTF-8 (bad sequences as U+FFFD) or
// as Windows-1252, with every disruptive character replaced by U+FFFD, and
// returns its width in columns.
std::size_t appendWordAsUtf8(std::string& out, std::string_view bytes, bool windows1252);

}  // namespace tavelin
