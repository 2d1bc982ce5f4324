// The learner's progress: the marks of the editor's words, counted per
// paragraph and kept current as the document changes. A change recounts only
// the paragraphs it touched, so marking and typing stay as fast in a long sheet.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <vector>

#include "core/sheets/word_marks.h"

namespace tavelin {

class WordProgress : public QObject {
  Q_OBJECT
 public:
  explicit WordProgress(QObject* parent = nullptr) : QObject(parent) {}

  // Counts the whole document (or takes the counts its fill made) and follows
  // its changes from then on.
  void attach(QTextDocument* document);
  const MarkCounts& counts() const { return total_; }

 signals:
  void countsChanged();

 private:
  void recountAll();
  void noteChange(int from, int removed, int added);

  QPointer<QTextDocument> document_;
  std::vector<ParagraphMarkCounts> blocks_;  // one per block, by block number
  MarkCounts total_;
};

// "Known 120 · Well known 45 · Unmarked 835", or "" when there is no word.
QString progressText(const MarkCounts& counts);

}  // namespace tavelin
