// The study sheet of a word list that comes in pieces, as a file is read: the
// rows come out as the pieces complete them and only the line a piece cut is
// held, so a list of any length needs no more memory than that. The rules are
// those of the whole list (word_list.h): what its first bytes say, Ctrl-Z, and
// UTF-8 or Windows-1252 told from all of its bytes. That choice matters only
// once a byte above ASCII comes, so from there a list is held to its end and
// read then; so is a UTF-16 list.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/sheets/study_sheet.h"

namespace tavelin {

class StudySheetStream {
 public:
  using OnRow = std::function<void(std::string_view row)>;
  explicit StudySheetStream(OnRow onRow);

  // The next bytes of the list; calls onRow for each row they complete.
  void add(std::string_view piece);
  // After the last piece, once: the rows still to come. All rows are then
  // those of forEachStudySheetRow over the whole list.
  void finish();

 private:
  enum class Mode {
    Start,       // too few bytes yet to tell a byte-order mark
    Lines,       // reading line by line: held_ is a line cut by a piece's end
    Utf16,       // held whole, to be converted before its lines are read
    Undecided,   // held from a byte above ASCII on, until UTF-8 or not is known
  };

  void begin();
  void addBytes(std::string_view piece);
  void addLines(std::string_view piece);
  void rowsOf(std::string_view lines, bool windows1252);

  OnRow onRow_;
  StudySheetBuilder builder_;
  Mode mode_ = Mode::Start;
  bool utf8Marked_ = false;  // the list began with UTF-8's byte-order mark
  bool ended_ = false;       // a Ctrl-Z came: nothing after it counts
  std::string held_;
};

}  // namespace tavelin
