// The Definitions panel: the meaning of the word at the caret, from the
// system's WordNet, docked at the right of the main window.
#pragma once

#include <QDockWidget>
#include <QTimer>
#include <memory>

#include "core/definitions/wordnet.h"

class QMainWindow;
class QTextBrowser;

namespace tavelin {

class TDefinitionsPanel : public QDockWidget {
  Q_OBJECT
 public:
  explicit TDefinitionsPanel(QWidget* parent = nullptr);

  // Tests give a database of their own; without one the system's is opened at the first lookup.
  void setDictionary(std::shared_ptr<const Dictionary> dictionary);
  // Shows `word` a moment later, so that the key or click that moved the caret
  // is handled and painted first; quick moves in a row cost one lookup.
  void follow(const QString& word);
  // The word whose entry is shown (after the pending lookup has run).
  QString shownWord() const { return shown_; }
  QTextBrowser* view() const { return view_; }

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

  QTextBrowser* view_;
  QTimer timer_;
  QString pending_;
  QString shown_;
  bool hasShown_ = false;
  std::shared_ptr<const Dictionary> dictionary_;
};

// The entry as the panel shows it: rich text with every database text escaped.
QString definitionHtml(const WordDefinition& definition);

}  // namespace tavelin
