// Reading word-list files: one word per line, any bytes accepted.
//
// Lines end at LF or CR LF; a CR elsewhere is dropped and does not end the line;
// byte 26 (Ctrl-Z) ends the file; the last line needs no line end and a line end
// after it does not begin another line. A word is its line trimmed.
//
// Encodings: a file that starts with a UTF-16 byte-order mark (LE or BE) is
// converted to UTF-8 first and the line rules then apply to that text. Otherwise
// the rules apply to the file's bytes and each word is decoded afterwards: as
// UTF-8 when the file (up to Ctrl-Z) is valid UTF-8 or starts with the UTF-8
// byte-order mark (which is dropped; a bad sequence behind it reads as U+FFFD),
// else as Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin {

// The trimming rule of the program: removes every character of code 0 to 32
// (space, tab, line ends, other control characters) from both ends.
std::string_view trimmed(std::string_view text);

enum class WordListEncoding { Utf8, Utf16LE, Utf16BE, Windows1252 };

// Reads a word-list file's lines or words, in order, from bytes held by the
// caller (they must outlive the reader). Reading past the last line yields
// empty lines; the functions then return false.
class WordListReader {
 public:
  explicit WordListReader(std::string_view fileBytes);
  // A part of a list, from a line's start, after any byte-order mark and
  // before any Ctrl-Z, whose encoding (Utf8 or Windows1252) was told from the
  // whole list.
  WordListReader(std::string_view part, WordListEncoding encoding);
  WordListReader(const WordListReader&) = delete;
  WordListReader& operator=(const WordListReader&) = delete;

  // How the words are decoded. Telling UTF-8 from Windows-1252 checks the whole
  // file, so it happens only when first needed.
  WordListEncoding encoding();

  // The next line without its line end and CRs, untrimmed and undecoded: bytes of
  // the file, or UTF-8 for a UTF-16 file. Valid until the next call.
  bool nextLine(std::string_view& line);

  // The next line as a word: trimmed and decoded to UTF-8, and its width in
  // sheet columns (columnWidth). Characters that would break a line of the
  // editor or of an RTF file (isDisruptive) become U+FFFD, one for one. Valid
  // until the next call.
  bool nextWord(std::string_view& word, std::size_t& columns);

  // The part of the text read so far, from 0 to 1.
  double partRead() const {
    return size_ == 0 ? 1.0 : 1.0 - double(text_.size()) / double(size_);
  }

 private:
  void decideEncoding();
  bool nextRawLine(std::string_view& line);

  std::string utf8FromUtf16_;  // the whole text, when the file was UTF-16
  std::string_view text_;      // what is left to read, from the next line on
  std::size_t size_ = 0;       // the whole text's
  std::string_view decodable_;  // the text up to Ctrl-Z, kept for the UTF-8 check
  WordListEncoding encoding_ = WordListEncoding::Utf8;
  bool encodingKnown_ = false;
  std::string line_;  // a line that held CRs, without them
  std::string word_;  // a word that needed decoding
};

// The word-list test on a file's content: content that opens as RTF
// (opensAsRtf) is a document; any other passes when neither of its first two
// lines, trimmed, contains a space (only U+0020 counts). Missing lines read as
// empty, so an empty file and a file of one word pass.
bool isWordListContent(std::string_view fileBytes);

}  // namespace tavelin
