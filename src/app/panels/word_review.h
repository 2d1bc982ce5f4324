// Review Words: the learner walks the sheet's words with their meaning hidden
// in the Definitions panel, shows it on request and grades each word, which
// sets its mark as one undo step. Keys work with the focus in the panel.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/sheets/review_walk.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tavelin {

class TDefinitionsPanel;
class TRichEdit;

class TWordReview : public QObject {
  Q_OBJECT
 public:
  TWordReview(TRichEdit& editor, TDefinitionsPanel& panel);

  // Starts at the word at the caret (or the first word in scope after it, or
  // the document's first), with the panel showing it.
  void start();
  bool active() const { return place_.has_value(); }
  void showMeaning();
  // Sets the word's mark (unmarked, known or well known) and goes on to the next word.
  void grade(WordMark grade);
  void next();
  void previous();
  // Ends the review with its summary; the caret stays at the last word reviewed.
  void end();
  // Ends a review whose document has gone, without touching the editor.
  void abandon();

  ReviewScope scope() const { return scope_; }
  void setScope(ReviewScope scope);
  // Says a word aloud; unset, the panel has no voice.
  std::function<void(const QString&)> say;
  QWidget* bar() const { return bar_; }

 signals:
  // The summary at the end, or why there was nothing to review: for the hint line.
  void message(const QString& text);

 private:
  ReviewSource source() const;
  // The word at `place` in the editor: where it starts, how long it is, its text.
  struct Span {
    int start, length;
    QString text;
  };
  std::optional<Span> spanOf(ReviewPlace place) const;
  void showPlace(std::optional<ReviewPlace> place);
  QString summary() const;

  TRichEdit& editor_;
  TDefinitionsPanel& panel_;
  QWidget* bar_;
  QPushButton* showMeaning_;
  QComboBox* scopeBox_;
  QCheckBox* sayEach_;
  ReviewScope scope_ = kDefaultReviewScope;
  std::optional<ReviewPlace> place_;
  std::optional<ReviewPlace> last_;  // the last word the review stood at
  ReviewTally tally_;
};

}  // namespace tavelin
