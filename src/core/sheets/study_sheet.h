// The study sheet: a word list laid out four words to a row in columns of 20,
// every row indented, some rows labelled with a word number.
//
//   "   001   abate               aberrant            abscond             abstain"
//    indent 3, label field 5, one space, three words padded to 20, the fourth alone.
//
// A word of 20 columns or more gets no padding, so the next word follows it
// directly; a label of 5 characters or more is neither padded nor cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/sheets/word_list.h"

namespace tavelin {

constexpr std::size_t kSheetIndent = 3;
constexpr std::size_t kSheetLabelWidth = 5;
constexpr std::size_t kSheetColumnWidth = 20;
constexpr int kSheetWordsPerRow = 4;

// The label rule. The label of the row whose first word has the number
// firstWord (1, 5, 9, ...): "001" for the first row; firstWord itself for
// 201, 401, 601, ...; the multiple of 50 that the row holds, as "050" below
// 100 and not at all from 99999 on; else empty (no label). The line that may
// follow the last full row holds no word (hasFirstWord false): it can carry
// "001" or a multiple of 50, but a block label belongs to a word.
std::string sheetLabel(std::int64_t firstWord, bool hasFirstWord = true);

// Lays out words one at a time; rows come out as soon as they are complete, so
// nothing but the row being built is held.
class StudySheetBuilder {
 public:
  StudySheetBuilder();

  // Adds the next word, UTF-8, that takes `columns` columns. Returns true when
  // the word completed a row: row() holds it until the next call.
  bool addWord(std::string_view word, std::size_t columns);

  // Once, after the last word: returns true when one more row is to be shown
  // (a row with fewer than four words, or a label alone after a full row);
  // row() holds it. An unlabelled row of empty words is not shown. An empty
  // list gives the row "   001   ".
  bool finish();

  std::string_view row() const { return row_; }
  std::int64_t wordCount() const { return count_; }

 private:
  void startRow(const std::string& label);

  std::int64_t count_ = 0;
  bool finished_ = false;
  std::string pending_;  // the row being built, from its indent on
  std::string row_;
};

// Calls onRow(std::string_view) for every row of the sheet of a word-list file,
// and before each row onRead(double) with the part of the file read so far.
template <class OnRow, class OnRead>
void forEachStudySheetRow(std::string_view fileBytes, OnRow&& onRow, OnRead&& onRead) {
  WordListReader reader(fileBytes);
  StudySheetBuilder builder;
  std::string_view word;
  std::size_t columns = 0;
  while (reader.nextWord(word, columns)) {
    if (builder.addWord(word, columns)) {
      onRead(reader.partRead());
      onRow(builder.row());
    }
  }
  onRead(1.0);
  if (builder.finish()) onRow(builder.row());
}

template <class OnRow>
void forEachStudySheetRow(std::string_view fileBytes, OnRow&& onRow) {
  forEachStudySheetRow(fileBytes, onRow, [](double) {});
}

// The sheet's rows, UTF-8, without line ends.
std::vector<std::string> studySheetLines(std::string_view fileBytes);

// The sheet's rows joined by '\n', with no line end after the last: one string
// for the editor to take at once. Faster than the vector for long lists.
std::string studySheetText(std::string_view fileBytes);

}  // namespace tavelin
