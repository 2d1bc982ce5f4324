// The Definitions panel: the meaning of the word at the caret, from the
// system's WordNet, docked at the right of the main window.
#pragma once

#include <QColor>
#include <QDockWidget>
#include <QPalette>
#include <QTimer>
#include <memory>

#include "core/definitions/wordnet.h"

class QLabel;
class QPushButton;
class QMainWindow;
class QTextBrowser;
class QVBoxLayout;

namespace tavelin {

class TPronouncer;

class TDefinitionsPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit TDefinitionsPanel(QWidget* parent = nullptr);

  // Tests give a database of their own; without one the system's is opened at the first lookup.
  void setDictionary(std::shared_ptr<const Dictionary> dictionary);
  // The voice that gives each word's IPA under it and says it on request.
  void setPronouncer(TPronouncer* pronouncer);
  QPushButton* sayButton() const { return say_; }
  QLabel* pronunciationLabel() const { return ipa_; }
  // The one the panel looks words up in, opened at the first call.
  const Dictionary& dictionary();
  // Shows `word` a moment later, so that the key or click that moved the caret
  // is handled and painted first; quick moves in a row cost one lookup.
  void follow(const QString& word);
  // The word whose entry is shown (after the pending lookup has run).
  QString shownWord() const { return shown_; }
  QTextBrowser* view() const { return view_; }
  // The word looked up now, without waiting.
  void showNow(const QString& word);
  // Forgets the entry shown: a new document or sheet has replaced the old one.
  void clear();

  // While a review runs, the panel follows the review, not the caret: `bar`
  // stands above the meaning, the word is shown large and its meaning only on request.
  void beginReview(QWidget* bar);
  void showReviewWord(const QString& word);
  void showMeaning();
  bool meaningShown() const;
  // Ends the review with `summary` in place of the meaning; the caret's word stays `word`.
  void endReview(const QString& summary, const QString& word);
  bool reviewing() const { return reviewBar_ != nullptr; }

  // Shown or not, width, docked or floating: kept from one run to the next.
  // Returns whether the panel is to be shown.
  bool restoreState(QMainWindow& window);
  void saveState() const;

  static constexpr int kFollowDelayMs = 40;

 signals:
  // The learner closed the panel with its own close button.
  void closed();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void lookUpPending();

  void showPronunciation(const QString& word);
  void updateSayButton();

  QLabel* headword_;
  QWidget* pronunciationRow_;
  QLabel* ipa_;
  QPushButton* say_;
  TPronouncer* pronouncer_ = nullptr;
  QVBoxLayout* layout_;
  QWidget* reviewBar_ = nullptr;
  QTextBrowser* view_;
  QTimer timer_;
  QString pending_;
  QString shown_;
  bool hasShown_ = false;
  std::shared_ptr<const Dictionary> dictionary_;
};

// The entry as the panel shows it: rich text with every database text escaped,
// the synonyms in a quieter colour of `palette` that still reads at 4.5:1.
QString definitionHtml(const WordDefinition& definition, const QPalette& palette = QPalette());

// The contrast of two colours by the WCAG formula, from 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);
// Between the palette's text and base colours, as far from the text as 4.5:1 allows.
QColor quietTextColor(const QPalette& palette);

}  // namespace tavelin
