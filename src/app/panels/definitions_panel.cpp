/*
 * Shows dictionary entries as HTML in a dock, in one of two modes told apart by reviewBar_.
 * Outside a review, follow() notes a word and restarts a timer, whose end leads through
 * lookUpPending() to showNow(). During a review that path is shut and the caller drives the panel:
 * beginReview(), then showReviewWord() for a word and showMeaning() on request, and at last
 * endReview(). Both modes share view_, the pronunciation row and shown_, which is also the word
 * the Say button speaks. The HTML and its colours come from free functions that need no panel.
 */
#include "app/panels/definitions_panel.h"
#include "app/common/translation.h"
#include "app/panels/pronunciation.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <QLabel>
#include <QMainWindow>

#include <algorithm>
#include <cmath>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace tavelin {

namespace {

// Takes UTF-8 and gives it back escaped, so a "<" or "&" in an entry shows as a character and
// cannot open a tag.
QString text(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).toHtmlEscaped(); }

const char* const kKeyVisible = "definitions/visible";
const char* const kKeyWidth = "definitions/width";
const char* const kKeyFloating = "definitions/floating";
const char* const kKeyGeometry = "definitions/geometry";
constexpr int kDefaultWidth = 320;

// The database's own names, marked so that they are translated with the rest.
const char* partOfSpeechName(const std::string& name) {
  for (const char* known : {QT_TRANSLATE_NOOP("Tavelin", "noun"), QT_TRANSLATE_NOOP("Tavelin", "verb"),
                            QT_TRANSLATE_NOOP("Tavelin", "adjective"), QT_TRANSLATE_NOOP("Tavelin", "adverb")})
    if (name == known) return known;
  // Another name passes through unchanged; the pointer then belongs to `name` and is good only
  // while that string lives unaltered.
  return name.c_str();
}

}  // namespace

// Each channel is turned back to linear light before it is weighted, and the lighter colour goes
// on top, so the order of the arguments does not matter. White and black give (1 + 0.05) / (0 +
// 0.05) = 21, two equal colours 1. Alpha plays no part.
double contrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The first mix that passes is the quietest one tried. Black on white passes at once: a grey of
// 0.35 has a luminance near 0.10, so the ratio is about 1.05 / 0.15 = 7. If no mix reaches 4.5,
// the plain text colour comes back, whatever its own contrast.
QColor quietTextColor(const QPalette& palette) {
  const QColor text = palette.color(QPalette::Text), base = palette.color(QPalette::Base);
  // From a third of the way to the base back toward the text, until it reads well enough.
  for (double towardBase = 0.35; towardBase > 0; towardBase -= 0.05) {
    const auto mix = [&](double t, double b) { return t + (b - t) * towardBase; };
    const QColor c = QColor::fromRgbF(float(mix(text.redF(), base.redF())), float(mix(text.greenF(), base.greenF())),
                                      float(mix(text.blueF(), base.blueF())));
    if (contrastRatio(c, base) >= 4.5) return c;
  }
  return text;
}

QString definitionHtml(const WordDefinition& d, const QPalette& palette) {
  // The command line says the same in English (notInstalledText, noEntryText).
  if (d.status == LookupStatus::NotInstalled)
    return "<p>" +
           Texts::tr("The WordNet dictionary is not installed; install the package %1 to see definitions.")
               .arg(kWordNetPackage)
               .toHtmlEscaped() +
           "</p>";
  // Escaped after the word is filled in, so the word is covered too.
  if (d.status == LookupStatus::NoEntry)
    return "<p>" + Texts::tr("No entry for '%1'.").arg(QString::fromStdString(d.word)).toHtmlEscaped() + "</p>";
  QString html = "<h2>" + text(d.baseForm) + "</h2>";
  // Points into `d`, at the last heading written. Only neighbours are compared, so parts of one
  // lemma share a heading only when they stand together: lemmas found, found, find under the base
  // form found give two headings.
  const std::string* heading = &d.baseForm;
  for (const WordPart& part : d.parts) {
    // Each further base form under its own heading ("found", then "find").
    if (part.lemma != *heading) {
      heading = &part.lemma;
      html += "<h2>" + text(part.lemma) + "</h2>";
    }
    html += "<h3><i>" + Texts::tr(partOfSpeechName(part.partOfSpeech)).toHtmlEscaped() + "</i>";
    html += "</h3><ol>";
    for (const WordSense& sense : part.senses) {
      html += "<li>" + text(sense.gloss);
      for (const std::string& example : sense.examples) html += "<br><i>\"" + text(example) + "\"</i>";
      if (!sense.synonyms.empty()) {
        // Each synonym is escaped on its own, so the joined list goes into the span as ready HTML.
        QStringList synonyms;
        for (const std::string& s : sense.synonyms) synonyms << text(s);
        html += "<br><span style=\"color:" + quietTextColor(palette).name() + "\">" +
                Texts::tr("Synonyms: %1").arg(synonyms.join(", ")) + "</span>";
      }
      html += "</li>";
    }
    html += "</ol>";
  }
  return html;
}

TDefinitionsPanel::TDefinitionsPanel(QWidget* parent) : QDockWidget(Texts::tr("Definitions"), parent) {
  setObjectName("DefinitionsPanel");
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
  auto* inside = new QWidget(this);
  layout_ = new QVBoxLayout(inside);
  layout_->setContentsMargins(0, 0, 0, 0);
  headword_ = new QLabel(inside);
  headword_->setObjectName("DefinitionsHeadword");
  QFont large = headword_->font();
  large.setPointSizeF(large.pointSizeF() * 2);
  large.setBold(true);
  headword_->setFont(large);
  // Words are set here unescaped; without PlainText, QLabel would guess whether they are rich
  // text.
  headword_->setTextFormat(Qt::PlainText);
  headword_->setContentsMargins(6, 6, 6, 0);
  headword_->hide();
  layout_->addWidget(headword_);
  pronunciationRow_ = new QWidget(inside);
  auto* row = new QHBoxLayout(pronunciationRow_);
  row->setContentsMargins(6, 0, 6, 0);
  ipa_ = new QLabel(pronunciationRow_);
  ipa_->setObjectName("DefinitionsPronunciation");
  ipa_->setTextFormat(Qt::PlainText);
  ipa_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ipa_->setAccessibleName(Texts::tr("Pronunciation"));
  say_ = new QPushButton(Texts::tr("Sa&y"), pronunciationRow_);
  say_->setObjectName("DefinitionsSay");
  say_->setAccessibleName(Texts::tr("Say the word"));
  // Tab reaches the button, but a click on it leaves the keyboard focus where it was.
  say_->setFocusPolicy(Qt::TabFocus);
  row->addWidget(ipa_, 1);
  row->addWidget(say_);
  pronunciationRow_->hide();
  // shown_ is read at the click, so the button speaks whatever word the panel has by then.
  connect(say_, &QPushButton::clicked, this, [this] {
    if (pronouncer_) pronouncer_->say(shown_);
  });
  layout_->addWidget(pronunciationRow_);
  view_ = new QTextBrowser(inside);
  view_->setObjectName("DefinitionsView");
  view_->setOpenLinks(false);
  view_->setPlaceholderText(Texts::tr("Click a word to see its meaning here."));
  view_->setAccessibleName(Texts::tr("Definitions"));
  view_->setAccessibleDescription(Texts::tr("The meaning of the word at the caret"));
  layout_->addWidget(view_, 1);
  // While the meaning is hidden, the space below the review's buttons stays empty.
  layout_->addStretch(0);
  setWidget(inside);
  timer_.setSingleShot(true);
  timer_.setInterval(kFollowDelayMs);
  connect(&timer_, &QTimer::timeout, this, &TDefinitionsPanel::lookUpPending);
}

// Clearing hasShown_ makes the next follow() look up even the word already on show, now in the new
// dictionary; until then the view keeps the old entry.
void TDefinitionsPanel::setDictionary(std::shared_ptr<const Dictionary> dictionary) {
  dictionary_ = std::move(dictionary);
  hasShown_ = false;
}

// Each call starts the 40 ms again: words at 0, 20 and 30 ms bring one lookup, of the last word,
// at about 70 ms.
void TDefinitionsPanel::follow(const QString& word) {
  if (reviewing()) return;
  pending_ = word;
  timer_.start();
}

// The panel shares ownership of the dictionary, so do not hold the returned reference across a
// setDictionary(), which lets go of the old one.
const Dictionary& TDefinitionsPanel::dictionary() {
  if (!dictionary_) dictionary_ = openWordNet(defaultWordNetFolder());
  return *dictionary_;
}

void TDefinitionsPanel::lookUpPending() {
  // Off a word the last entry stays, so the learner can read it while moving on.
  if (reviewing() || pending_.isEmpty() || (hasShown_ && pending_ == shown_)) return;
  showNow(pending_);
}

void TDefinitionsPanel::setPronouncer(TPronouncer* pronouncer) {
  pronouncer_ = pronouncer;
  connect(pronouncer_, &TPronouncer::stateChanged, this, &TDefinitionsPanel::updateSayButton);
  updateSayButton();
}

// Runs at each stateChanged of the pronouncer. A disabled button gives the pronouncer's reason as
// its tool tip, or none when there is no pronouncer.
void TDefinitionsPanel::updateSayButton() {
  const bool can = pronouncer_ && pronouncer_->canSay();
  say_->setEnabled(can);
  say_->setToolTip(can ? Texts::tr("Say the word (P in a review)") : pronouncer_ ? pronouncer_->whyNot() : QString());
}

void TDefinitionsPanel::showPronunciation(const QString& word) {
  if (!pronouncer_ || word.isEmpty()) {
    pronunciationRow_->hide();
    return;
  }
  ipa_->setText(pronouncer_->ipa(word));
  pronunciationRow_->show();
}

void TDefinitionsPanel::showNow(const QString& word) {
  showPronunciation(word);
  view_->setHtml(definitionHtml(dictionary().lookUp(word.toStdString()), view_->palette()));
  view_->show();
  shown_ = word;
  hasShown_ = true;
}

// Stopping the timer keeps a word of the old text from turning up afterwards; the emptied view
// shows its placeholder again.
void TDefinitionsPanel::clear() {
  timer_.stop();
  pending_.clear();
  shown_.clear();
  hasShown_ = false;
  view_->clear();
  pronunciationRow_->hide();
}

// A lookup still waiting is dropped, or it could come due in the middle of the review. A bar
// already in the layout keeps its place, so the same one can serve review after review; a new one
// becomes a child of the panel's inner widget.
void TDefinitionsPanel::beginReview(QWidget* bar) {
  timer_.stop();
  reviewBar_ = bar;
  // Under the word and its pronunciation, above the meaning.
  if (layout_->indexOf(bar) < 0) layout_->insertWidget(layout_->indexOf(pronunciationRow_) + 1, bar);
  bar->show();
}

void TDefinitionsPanel::showReviewWord(const QString& word) {
  headword_->setText(word);
  headword_->show();
  showPronunciation(word);
  // Hidden is not enough: the meaning is not in the panel at all until asked for.
  view_->clear();
  view_->hide();
  shown_ = word;
}

// Looks up shown_, so showReviewWord() has to come first.
void TDefinitionsPanel::showMeaning() {
  view_->setHtml(definitionHtml(dictionary().lookUp(shown_.toStdString()), view_->palette()));
  view_->show();
}

// Asks whether the view would show if the panel did, so closing the panel in a review does not
// change the answer.
bool TDefinitionsPanel::meaningShown() const { return view_->isVisibleTo(this); }

// With reviewBar_ null again, follow() takes words once more. The bar is only hidden and stays in
// the layout for the next beginReview().
void TDefinitionsPanel::endReview(const QString& summary, const QString& word) {
  if (reviewBar_) reviewBar_->hide();
  reviewBar_ = nullptr;
  headword_->hide();
  pronunciationRow_->hide();
  view_->setHtml("<p>" + summary.toHtmlEscaped() + "</p>");
  view_->show();
  // The caret's word is taken as shown, so the summary stays until the caret moves on.
  shown_ = word;
  hasShown_ = true;
}

// Hiding the panel with setVisible() does not come this way, so restoreState() emits no closed().
void TDefinitionsPanel::closeEvent(QCloseEvent* e) {
  QDockWidget::closeEvent(e);
  emit closed();
}

// The panel is floated before its geometry is restored, since that geometry is of a window of its
// own. With nothing stored yet it comes up docked, hidden and 320 wide.
bool TDefinitionsPanel::restoreState(QMainWindow& window) {
  QSettings settings;
  const bool floating = settings.value(kKeyFloating, false).toBool();
  setFloating(floating);
  if (floating) restoreGeometry(settings.value(kKeyGeometry).toByteArray());
  const bool visible = settings.value(kKeyVisible, false).toBool();
  setVisible(visible);
  window.resizeDocks({this}, {settings.value(kKeyWidth, kDefaultWidth).toInt()}, Qt::Horizontal);
  return visible;
}

// Width is stored only while visible and geometry only while floating, so quitting with the panel
// closed keeps the last useful width.
void TDefinitionsPanel::saveState() const {
  QSettings settings;
  settings.setValue(kKeyVisible, isVisible());
  settings.setValue(kKeyFloating, isFloating());
  if (isVisible()) settings.setValue(kKeyWidth, width());
  if (isFloating()) settings.setValue(kKeyGeometry, saveGeometry());
}

}  // namespace tavelin
