// The marks of a document's words, counted paragraph by paragraph while it was
// filled and kept on the document until the word progress takes them: a loaded
// document need not be read back from Qt to be counted.
#pragma once

#include <QObject>
#include <optional>
#include <vector>

#include "core/sheets/word_marks.h"

class QTextDocument;

namespace tavelin {

class FilledMarkCounts : public QObject {
  Q_OBJECT
 public:
  // Keeps `counts`, one per block, on `document` for as long as nothing changes it.
  static void keep(QTextDocument& document, std::vector<ParagraphMarkCounts>&& counts);
  // The counts kept on `document` if they still hold, one per block; they are dropped either way.
  static std::optional<std::vector<ParagraphMarkCounts>> take(QTextDocument& document);

 private:
  FilledMarkCounts(QTextDocument& document, std::vector<ParagraphMarkCounts>&& counts);

  std::vector<ParagraphMarkCounts> counts_;
  // The document's revision they were counted at. A document without a layout
  // tells no change but its revision.
  int revision_;
  bool holds_ = true;
};

}  // namespace tavelin
