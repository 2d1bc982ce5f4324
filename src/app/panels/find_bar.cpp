/*
 * Runs an incremental search over the editor's document and shows how many matches there are. A
 * change of text or option searches from anchor_, while Enter and the next and previous commands
 * search from the editor's selection; both end in show(), which selects the match. The count runs
 * apart from the search: restartCount() clears it, countSlice() fills one number per paragraph on
 * a zero timer, and showCount() adds them up. An edit of the document goes through recountTimer_
 * first, and while either timer runs the label keeps its ellipsis.
 */
#include "app/panels/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <numeric>

#include "app/common/translation.h"
#include "app/editor/rich_edit.h"

namespace tavelin {

namespace {

// A slice of the count takes about this long, so keys wait no longer for it.
constexpr int kSliceMs = 4;

}  // namespace

TFindBar::TFindBar(TRichEdit* editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("FindBar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 2, 4, 2);
  auto* label = new QLabel(Texts::tr("Fi&nd:"), this);
  TextBox = new QLineEdit(this);
  TextBox->setObjectName("FindText");
  TextBox->setClearButtonEnabled(true);
  label->setBuddy(TextBox);
  TextBox->installEventFilter(this);
  MatchCase = new QCheckBox(Texts::tr("Match &case"), this);
  MatchCase->setObjectName("FindMatchCase");
  WholeWords = new QCheckBox(Texts::tr("&Whole words"), this);
  WholeWords->setObjectName("FindWholeWords");
  Count = new QLabel(this);
  Count->setObjectName("FindCount");
  // Room for the widest usual count, so the text box does not change its width as the numbers
  // change.
  Count->setMinimumWidth(Count->fontMetrics().horizontalAdvance("0000000 of 0000000"));
  auto* close = new QToolButton(this);
  close->setObjectName("FindClose");
  close->setText(QString::fromUtf8("\u2715"));
  close->setToolTip(Texts::tr("Close"));
  close->setAutoRaise(true);
  row->addWidget(label);
  row->addWidget(TextBox, 1);
  row->addWidget(MatchCase);
  row->addWidget(WholeWords);
  row->addWidget(Count);
  row->addWidget(close);
  // Reached by Tab but not by a click, so clicking an option leaves the keys in the text box.
  for (QWidget* w : std::initializer_list<QWidget*>{MatchCase, WholeWords, close}) w->setFocusPolicy(Qt::TabFocus);

  connect(TextBox, &QLineEdit::textEdited, this, &TFindBar::textChanged);
  connect(MatchCase, &QCheckBox::toggled, this, &TFindBar::textChanged);
  connect(WholeWords, &QCheckBox::toggled, this, &TFindBar::textChanged);
  connect(close, &QToolButton::clicked, this, &TFindBar::closeBar);
  // With a zero interval the timer fires each time the event loop has nothing else waiting, and
  // each firing counts one slice.
  countTimer_.setInterval(0);
  connect(&countTimer_, &QTimer::timeout, this, &TFindBar::countSlice);
  // Typing in the document restarts the count once the typing pauses.
  recountTimer_.setSingleShot(true);
  recountTimer_.setInterval(150);
  connect(&recountTimer_, &QTimer::timeout, this, &TFindBar::restartCount);
  watchDocument();
  connect(editor_, &TRichEdit::documentReplaced, this, [this] {
    watchDocument();
    if (isVisible()) restartCount();
  });
  // The count says which match the selection is, so it follows the selection.
  connect(editor_, &QTextEdit::selectionChanged, this, [this] {
    if (isVisible() && !counting()) showCount();
  });
  hide();
}

// Runs again for each document the editor gets, as the connection belongs to the document and not
// to the editor.
void TFindBar::watchDocument() {
  finder_.setDocument(editor_->document());
  connect(editor_->document(), &QTextDocument::contentsChange, this, [this] {
    if (isVisible() && !matcher().empty()) {
      // Slices must stop here: blockCounts_ goes by block number, and the edit may have added or
      // removed blocks. The running recountTimer_ keeps counting() true, so showCount() does not
      // put up old numbers meanwhile.
      countTimer_.stop();
      Count->setText(QString::fromUtf8("\u2026"));
      recountTimer_.start();
    }
  });
}

TextMatcher TFindBar::matcher() const {
  return TextMatcher(TextBox->text(), {MatchCase->isChecked(), WholeWords->isChecked()});
}

// The palette and the anchor are taken only when the bar was closed. Taken again while it is open,
// shownPalette_ would be the changed palette, and closeBar() could not bring the first one back.
void TFindBar::open() {
  const bool wasOpen = isVisible();
  setVisible(true);
  if (!wasOpen) {
    // The match shows selected while the keys are in the bar, as in the editor's own focus.
    shownPalette_ = editor_->palette();
    QPalette matches = shownPalette_;
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
      matches.setColor(QPalette::Inactive, role, shownPalette_.color(QPalette::Active, role));
    editor_->setPalette(matches);
    anchor_ = editor_->SelectionStart();
    finder_.prepare();
    restartCount();
  }
  TextBox->setFocus(Qt::ShortcutFocusReason);
  TextBox->selectAll();
}

void TFindBar::closeBar() {
  // Must come before hide(): only a visible bar has a palette saved by open() to give back.
  if (isVisible()) editor_->setPalette(shownPalette_);
  countTimer_.stop();
  recountTimer_.stop();
  hide();
  emit hintChanged({});
  editor_->setFocus(Qt::OtherFocusReason);
}

void TFindBar::findNext() { step(false); }
void TFindBar::findPrevious() { step(true); }

// Forward starts at the selection's end and backward at its start, so the match already selected
// is not found again. From a closed bar the keys go back to the editor after open() has taken
// them.
void TFindBar::step(bool backward) {
  if (TextBox->text().isEmpty()) return open();
  if (!isVisible()) {
    open();
    editor_->setFocus();
  }
  const TextMatcher m = matcher();
  const QTextCursor selection = editor_->textCursor();
  const QTextCursor match = finder_.find(m, backward ? selection.selectionStart() : selection.selectionEnd(), backward);
  // Typing more after a step goes on from this match, not from where the bar was opened.
  if (!match.isNull()) anchor_ = match.selectionStart();
  searched_ = TextBox->text();
  show(match);
}

void TFindBar::textChanged() {
  restartCount();
  const QString text = TextBox->text();
  if (text.isEmpty()) {
    // With nothing to find, the caret returns to the anchor and no selection is left.
    editor_->SetSelection(anchor_, 0);
    searched_.clear();
    emit hintChanged({});
    return;
  }
  // A text that grew matches nowhere before where the shorter one did.
  const QTextCursor selection = editor_->textCursor();
  // With the anchor at 10 and "ca" selected at 40, typing on to "cat" searches from 40. Going back
  // to "ca", or toggling an option, searches from 10 again. sender() is the text box only when its
  // signal brought us here.
  const bool grew = !searched_.isEmpty() && text.startsWith(searched_) && text != searched_ &&
                    sender() == TextBox && selection.hasSelection();
  const int from = grew && selection.selectionStart() >= anchor_ ? selection.selectionStart() : anchor_;
  searched_ = text;
  QTextCursor match = finder_.find(matcher(), from, false);
  show(match);
}

// Without a match the editor's selection stays as it was. After textChanged() the count has just
// been restarted, so showCount() returns at once and the last slice fills the label.
void TFindBar::show(const QTextCursor& match) {
  if (match.isNull()) {
    emit hintChanged(Texts::tr("Not found"));
    showCount();
    return;
  }
  emit hintChanged({});
  // As any selection: the tool bar follows it, and the editor scrolls to it.
  QTextCursor selection = match;
  editor_->setTextCursor(selection);
  editor_->ensureCursorVisible();
  showCount();
}

void TFindBar::restartCount() {
  // A recount still waiting would only repeat this one, and would hold back showCount() until it
  // fired.
  recountTimer_.stop();
  blockCounts_.assign(std::size_t(editor_->document()->blockCount()), 0);
  countedBlocks_ = 0;
  if (matcher().empty()) {
    countTimer_.stop();
    Count->clear();
    return;
  }
  Count->setText(QString::fromUtf8("\u2026"));
  countTimer_.start();
}

// Goes on at countedBlocks_, where the slice before stopped. The clock is read only after every
// 64th block, so a slice can run a little past kSliceMs but always makes progress.
void TFindBar::countSlice() {
  const TextMatcher m = matcher();
  QElapsedTimer clock;
  clock.start();
  QTextBlock block = editor_->document()->findBlockByNumber(countedBlocks_);
  for (; block.isValid() && countedBlocks_ < int(blockCounts_.size()); block = block.next()) {
    blockCounts_[std::size_t(countedBlocks_++)] = m.countIn(block.text(), INT_MAX);
    if ((countedBlocks_ & 63) == 0 && clock.elapsed() >= kSliceMs) return;
  }
  // Before showCount(), which does nothing while the timer is active.
  countTimer_.stop();
  showCount();
}

void TFindBar::showCount() {
  if (counting() || recountTimer_.isActive()) return;
  if (matcher().empty()) return Count->clear();
  const qint64 total = std::accumulate(blockCounts_.begin(), blockCounts_.end(), qint64(0));
  // The selection is which match, when it is one.
  const QTextCursor selection = editor_->textCursor();
  const QTextBlock block = selection.block();
  const TextMatcher m = matcher();
  // The matcher works within one paragraph's text, so the document position becomes an offset in
  // the block.
  const int at = selection.selectionStart() - block.position();
  qint64 index = 0;
  if (selection.hasSelection() && selection.selectionEnd() - selection.selectionStart() == m.length() &&
      block.blockNumber() < int(blockCounts_.size()) && m.matchesAt(block.text(), at)) {
    // Matches in the paragraphs before, plus those before the selection in its own, plus one. With
    // counts 2, 0, 3 and the second match of the third paragraph selected: 2 + 0 + 1 + 1, shown as
    // "4 of 5".
    index = std::accumulate(blockCounts_.begin(), blockCounts_.begin() + block.blockNumber(), qint64(0)) +
            m.countIn(block.text(), at) + 1;
  }
  Count->setText(index > 0 ? Texts::tr("%1 of %2").arg(index).arg(total)
                           : Texts::tr("%1 matches").arg(total));
}

bool TFindBar::eventFilter(QObject* watched, QEvent* e) {
  if (watched == TextBox && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Escape) {
      // Closed at the release: the editor that gets the keys then never sees
      // this Esc, whose release would minimize the window.
      if (e->type() == QEvent::KeyRelease && !key->isAutoRepeat()) closeBar();
      // The press and its repeats are swallowed too, so Esc does nothing until it is let go.
      return true;
    }
    if (e->type() == QEvent::KeyPress && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Enter steps forward and Shift+Enter backward; the event ends here, and the keys stay in
      // the text box.
      step(key->modifiers() & Qt::ShiftModifier);
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace tavelin
