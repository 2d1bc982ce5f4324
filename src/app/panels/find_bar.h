// TFindBar: Edit > Find's bar under the editor. It matches as the learner
// types, from where the search began; Enter and Shift+Enter step to the next
// and previous match round the document's end; "N of M" is counted in short
// slices while the program is idle, so typing never waits for a long
// document's count. Esc closes it and gives the keys back to the editor.
#pragma once

#include <QElapsedTimer>
#include <QPalette>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "app/editor/text_find.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tavelin {

class TRichEdit;

class TFindBar : public QWidget {
  Q_OBJECT
 public:
  explicit TFindBar(TRichEdit* editor, QWidget* parent = nullptr);

  // Shows the bar with the keys in its text box, the text selected.
  void open();
  // Closes the bar; the editor gets the keys.
  void closeBar();
  // The next or previous match from the editor's selection; with no text to
  // find, the bar opens for one.
  void findNext();
  void findPrevious();

  QLineEdit* TextBox = nullptr;
  QCheckBox* MatchCase = nullptr;
  QCheckBox* WholeWords = nullptr;
  QLabel* Count = nullptr;
  // Whether "N of M" is still being counted.
  bool counting() const { return countTimer_.isActive() || recountTimer_.isActive(); }

 signals:
  // "Not found", or "" once something is found.
  void hintChanged(const QString& hint);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TextMatcher matcher() const;
  void textChanged();
  void step(bool backward);
  void show(const QTextCursor& match);
  void restartCount();
  void countSlice();
  void showCount();
  void watchDocument();

  TRichEdit* editor_;
  DocumentFinder finder_;
  // Where the search as one types starts: the selection's start when it began,
  // then each match as the text grows (a longer text matches nowhere earlier).
  int anchor_ = 0;
  QString searched_;
  // The editor's palette before the bar opened.
  QPalette shownPalette_;
  // Matches per paragraph, counted up to countedBlocks_.
  std::vector<int> blockCounts_;
  int countedBlocks_ = 0;
  QTimer countTimer_;
  QTimer recountTimer_;
};

}  // namespace tavelin
