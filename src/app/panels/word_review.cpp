/*
 * Walks the words of the editor's document one at a time and sets their marks from the learner's
 * grades. start() picks the first place, and next(), previous() and grade() move on through
 * showPlace(), which selects and highlights the word and hands it to the panel. place_ is set only
 * while a review runs, and active() reads it; last_ outlives it so that end() can put the caret
 * there. A place is a paragraph and a word number, turned into a document position by spanOf()
 * when needed.
 */
#include "app/panels/word_review.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>

#include "app/common/translation.h"
#include "app/document/document_bridge.h"
#include "app/editor/rich_edit.h"
#include "app/panels/definitions_panel.h"
#include "core/text/words.h"

namespace tavelin {

namespace {

// Names in the user's settings; under another name a saved choice would no longer be found.
const char* const kKeyScope = "review/scope";
const char* const kKeySayEach = "review/sayEach";

// The text is kept untranslated, as the table is built before a translation can be loaded, and
// goes through Texts::tr when the box is filled.
struct ScopeChoice {
  ReviewScope scope;
  const char* text;
};
// The order here is the order in scopeBox_: an index in the box is used directly as an index in
// this table.
const ScopeChoice kScopes[] = {
    {ReviewScope::NotWellKnown, QT_TRANSLATE_NOOP("Tavelin", "Unmarked and known")},
    {ReviewScope::UnmarkedOnly, QT_TRANSLATE_NOOP("Tavelin", "Unmarked only")},
    {ReviewScope::AllWords, QT_TRANSLATE_NOOP("Tavelin", "All words")},
};

}  // namespace

// The panel is the parent of this object and of the bar, so it must outlive neither by hand: both
// go with it. The editor is only referred to.
TWordReview::TWordReview(TRichEdit& editor, TDefinitionsPanel& panel)
    : QObject(&panel), editor_(editor), panel_(panel) {
  bar_ = new QWidget(&panel);
  bar_->setObjectName("ReviewBar");
  bar_->setAccessibleName(Texts::tr("Review Words"));
  // The bar takes the keys of the review; its buttons take them only by Tab.
  bar_->setFocusPolicy(Qt::StrongFocus);
  bar_->hide();
  auto* grid = new QGridLayout(bar_);
  grid->setContentsMargins(6, 0, 6, 0);
  auto button = [this, grid](const char* name, const QString& text, const QString& accessible, int row, int column,
                             int span, auto&& onClick) {
    auto* b = new QPushButton(text, bar_);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    b->setFocusPolicy(Qt::TabFocus);
    grid->addWidget(b, row, column, 1, span);
    connect(b, &QPushButton::clicked, this, onClick);
    return b;
  };
  showMeaning_ = button("ReviewShowMeaning", Texts::tr("&Show meaning (Space)"), Texts::tr("Show meaning"), 0, 0, 3,
                        [this] { showMeaning(); });
  button("ReviewUnmarked", Texts::tr("&1 Not yet"), Texts::tr("Not yet: leave unmarked"), 1, 0, 1,
         [this] { grade(WordMark::Unmarked); });
  button("ReviewKnown", Texts::tr("&2 Known"), Texts::tr("Known: mark silver"), 1, 1, 1,
         [this] { grade(WordMark::Known); });
  button("ReviewWellKnown", Texts::tr("&3 Well known"), Texts::tr("Well known: mark blue"), 1, 2, 1,
         [this] { grade(WordMark::WellKnown); });
  button("ReviewPrevious", Texts::tr("&Back (Left)"), Texts::tr("Previous word"), 2, 0, 1, [this] { previous(); });
  button("ReviewNext", Texts::tr("&Next (Right)"), Texts::tr("Next word"), 2, 1, 1, [this] { next(); });
  button("ReviewStop", Texts::tr("S&top (Esc)"), Texts::tr("End the review"), 2, 2, 1, [this] { end(); });
  scopeBox_ = new QComboBox(bar_);
  scopeBox_->setObjectName("ReviewScope");
  scopeBox_->setAccessibleName(Texts::tr("Words to review"));
  for (const ScopeChoice& c : kScopes) scopeBox_->addItem(Texts::tr(c.text));
  grid->addWidget(scopeBox_, 3, 0, 1, 2);
  sayEach_ = new QCheckBox(Texts::tr("Say each word"), bar_);
  sayEach_->setObjectName("ReviewSayEach");
  grid->addWidget(sayEach_, 3, 2);

  QSettings settings;
  // A missing or unknown name in the settings gives the default scope.
  scope_ = reviewScopeNamed(settings.value(kKeyScope).toString().toStdString()).value_or(kDefaultReviewScope);
  // Set before the signals are connected below, so restoring the choices does not write them back
  // to the settings.
  for (std::size_t i = 0; i < std::size(kScopes); ++i)
    if (kScopes[i].scope == scope_) scopeBox_->setCurrentIndex(int(i));
  sayEach_->setChecked(settings.value(kKeySayEach, false).toBool());
  connect(scopeBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The box reports -1 when it has no current item.
    if (i >= 0 && i < int(std::size(kScopes))) setScope(kScopes[i].scope);
  });
  connect(sayEach_, &QCheckBox::toggled, this, [](bool on) { QSettings().setValue(kKeySayEach, on); });

  // Anywhere in the panel, while a review runs.
  const std::pair<QKeySequence, std::function<void()>> keys[] = {
      {Qt::Key_Space, [this] { showMeaning(); }},
      {Qt::Key_1, [this] { grade(WordMark::Unmarked); }},
      {Qt::Key_2, [this] { grade(WordMark::Known); }},
      {Qt::Key_3, [this] { grade(WordMark::WellKnown); }},
      {Qt::Key_Right, [this] { next(); }},
      {Qt::Key_Left, [this] { previous(); }},
      {Qt::Key_P, [this] {
         if (active() && say) say(panel_.shownWord());
       }},
      {Qt::Key_Escape, [this] { end(); }},
  };
  // The shortcuts exist as long as the panel does and act only while a review is active. Each
  // connection keeps its own copy of the function, since the table ends with the constructor.
  for (const auto& [key, run] : keys) {
    auto* s = new QShortcut(key, &panel_);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, [this, run = run] {
      if (active()) run();
    });
  }
}

// The word on show stays even when the new scope leaves it out; the scope counts from the next
// move.
void TWordReview::setScope(ReviewScope scope) {
  scope_ = scope;
  QSettings().setValue(kKeyScope, reviewScopeName(scope));
}

// Paragraphs are read from the document only when the walk asks for them, so a long sheet is not
// copied. The paragraph count is taken now and the document is held by pointer, so a source is
// made afresh for each move and not kept.
ReviewSource TWordReview::source() const {
  const QTextDocument* document = editor_.document();
  return {std::size_t(document->blockCount()), [document](std::size_t p) {
            return paragraphWords(paragraphFromBlock(document->findBlockByNumber(int(p))));
          }};
}

// Gives nothing when the paragraph or the word is no longer there, as after an edit. Offsets are
// in UTF-16 units, as in the document: a word at 4 to 9 in a block that starts at 100 gives start
// 104 and length 5.
std::optional<TWordReview::Span> TWordReview::spanOf(ReviewPlace place) const {
  const QTextBlock block = editor_.document()->findBlockByNumber(int(place.paragraph));
  if (!block.isValid()) return std::nullopt;
  const std::vector<TextSpan> words = wordsIn(utf16Of(block.text()));
  if (place.word >= words.size()) return std::nullopt;
  const TextSpan& w = words[place.word];
  return Span{block.position() + int(w.start), int(w.end - w.start), block.text().mid(int(w.start), int(w.end - w.start))};
}

void TWordReview::start() {
  tally_ = {};
  last_.reset();
  const int caret = editor_.SelectionStart();
  const QTextBlock block = editor_.document()->findBlock(caret);
  ReviewPlace from{std::size_t(std::max(0, block.blockNumber())), 0};
  const std::size_t offset = std::size_t(caret - block.position());
  // Counts the words that end before the caret. In "the cat", a caret at offset 5 skips "the" (end
  // 3) and stops at "cat" (end 7); at offset 3 it still stops at "the".
  for (const TextSpan& w : wordsIn(utf16Of(block.text()))) {
    if (w.end >= offset) break;
    ++from.word;
  }
  const ReviewSource words = source();
  std::optional<ReviewPlace> first = firstReviewWordFrom(words, from, scope_);
  // Nothing from the caret on: search again from the document's first word.
  if (!first) first = firstReviewWordFrom(words, {}, scope_);
  if (!first) {
    // Tells a document without words from one whose words all fall outside the scope, for the
    // message.
    const bool anyWord = firstReviewWordFrom(words, {}, ReviewScope::AllWords).has_value();
    const QString why = anyWord ? Texts::tr("No words to review: every word is past the chosen marks.")
                                : Texts::tr("This document has no words to review.");
    panel_.endReview(why, panel_.shownWord());
    emit message(why);
    return;
  }
  panel_.beginReview(bar_);
  showPlace(first);
  // The shortcuts work only with the focus inside the panel, so the bar takes it once the word is
  // shown.
  bar_->setFocus();
}

// No place, which is what next() gets after the last word, ends the review. So does a place whose
// word has gone; place_ and last_ are set only after that check, so end() still goes by the word
// before.
void TWordReview::showPlace(std::optional<ReviewPlace> place) {
  if (!place) {
    end();
    return;
  }
  const std::optional<Span> span = spanOf(*place);
  if (!span) {
    end();
    return;
  }
  place_ = place;
  last_ = place;
  editor_.SetSelection(span->start, span->length);
  // The focus is in the panel, where the editor shows no selection: the word is highlighted as well.
  QTextEdit::ExtraSelection highlight;
  highlight.cursor = editor_.textCursor();
  highlight.format.setBackground(editor_.palette().brush(QPalette::Active, QPalette::Highlight));
  highlight.format.setForeground(editor_.palette().brush(QPalette::Active, QPalette::HighlightedText));
  editor_.setExtraSelections({highlight});
  const QString word = span->text;
  panel_.showReviewWord(word);
  // showMeaning() hid the button for the word before.
  showMeaning_->show();
  if (sayEach_->isChecked() && say) say(word);
}

void TWordReview::showMeaning() {
  if (!active()) return;
  panel_.showMeaning();
  showMeaning_->hide();
}

// Selects the word anew, as the selection may have moved since it was shown and the colour goes to
// whatever is selected. A grade equal to the present mark still counts in the tally, and the walk
// goes on even when the word has gone.
void TWordReview::grade(WordMark grade) {
  if (!active()) return;
  if (const std::optional<Span> span = spanOf(*place_)) {
    editor_.SetSelection(span->start, span->length);
    TTextAttributes attributes = editor_.SelectionAttributes();
    // The same colour again would be an empty undo step.
    if (markOf(TextColor::fromRef(attributes.Color())) != grade) attributes.SetColor(gradeColor(grade));
    tally_.grade(*place_, grade);
  }
  next();
}

void TWordReview::next() {
  if (active()) showPlace(nextReviewWord(source(), *place_, scope_));
}

void TWordReview::previous() {
  if (!active()) return;
  // Before the first word the review stays where it is.
  if (const std::optional<ReviewPlace> before = previousReviewWord(source(), *place_, scope_)) showPlace(before);
}

// QString::arg fills the lowest number left in the pattern. The pattern for one word has no %1, so
// its first number goes to %2 and the total must be left out. Five words could read "Reviewed 5
// words: 2 known, 1 well known, 2 not yet."
QString TWordReview::summary() const {
  const QString pattern = tally_.reviewed() == 1 ? Texts::tr("Reviewed 1 word: %2 known, %3 well known, %4 not yet.")
                                                  : Texts::tr("Reviewed %1 words: %2 known, %3 well known, %4 not yet.");
  QString text = pattern;
  if (tally_.reviewed() != 1) text = text.arg(tally_.reviewed());
  return text.arg(tally_.count(WordMark::Known)).arg(tally_.count(WordMark::WellKnown)).arg(tally_.count(WordMark::Unmarked));
}

void TWordReview::end() {
  if (!place_) return;
  // Cleared first, so active() is already false for whatever the panel, the focus change or the
  // message sets off, and a second end() returns at once.
  place_.reset();
  editor_.setExtraSelections({});
  QString word;
  if (const std::optional<Span> span = last_ ? spanOf(*last_) : std::nullopt) {
    // A length of zero leaves the caret at the word's start with nothing selected.
    editor_.SetSelection(span->start, 0);
    word = span->text;
  }
  const QString text = summary();
  panel_.endReview(text, word);
  editor_.setFocus();
  emit message(text);
}

// Unlike end(), this gives no summary or message and leaves the caret and the focus alone. last_
// is dropped because its paragraph and word numbers mean nothing in another document.
void TWordReview::abandon() {
  if (!place_) return;
  place_.reset();
  editor_.setExtraSelections({});
  last_.reset();
  panel_.endReview({}, {});
}

}  // namespace tavelin
