#include "app/editor/text_find.h"

#include <QTextDocument>
#include <algorithm>
#include <string_view>

#include "core/text/words.h"

namespace tavelin {

namespace {

// Whether a word of the double click's rule runs on over the boundary before `at`.
bool wordRunsOver(QStringView text, int at) {
  if (at <= 0 || at >= text.size()) return false;
  const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
  const auto run = selectableRunAt(units, std::size_t(at));
  return run && run->start < std::size_t(at) && run->end > std::size_t(at);
}

}  // namespace

TextMatcher::TextMatcher(const QString& needle, FindOptions options) : needle_(needle), options_(options) {}

bool TextMatcher::whole(QStringView text, int start) const {
  return !wordRunsOver(text, start) && !wordRunsOver(text, start + length());
}

int TextMatcher::nextIn(QStringView text, int from, int end) const {
  if (empty()) return -1;
  const Qt::CaseSensitivity cs = options_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The search looks no further than `end`; whole words are told from the whole text.
  const QStringView part = end < 0 ? text : text.left(std::max(0, end));
  for (int at = int(part.indexOf(needle_, from, cs)); at >= 0; at = int(part.indexOf(needle_, at + 1, cs)))
    if (!options_.wholeWords || whole(text, at)) return at;
  return -1;
}

int TextMatcher::previousIn(const QString& text, int before) const {
  int last = -1;
  for (int at = nextIn(text, 0); at >= 0 && at < before; at = nextIn(text, at + length())) last = at;
  return last;
}

int TextMatcher::countIn(const QString& text, int before) const {
  int count = 0;
  for (int at = nextIn(text, 0); at >= 0 && at < before; at = nextIn(text, at + length())) ++count;
  return count;
}

bool TextMatcher::matchesAt(const QString& text, int at) const { return !empty() && nextIn(text, at) == at; }

TextMatcher TextMatcher::folded() const { return TextMatcher(needle_.toCaseFolded(), {true, options_.wholeWords}); }

int TextMatcher::lastIn(QStringView text, int before, int from) const {
  if (empty() || before <= from) return -1;
  const Qt::CaseSensitivity cs = options_.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The search looks back no further than `from`.
  const QStringView part = text.mid(from);
  for (int at = int(part.lastIndexOf(needle_, before - from - 1, cs)); at >= 0;
       at = at > 0 ? int(part.lastIndexOf(needle_, at - 1, cs)) : -1)
    if (!options_.wholeWords || whole(text, from + at)) return from + at;
  return -1;
}

void DocumentFinder::setDocument(QTextDocument* document) {
  forget();
  disconnect(watch_);
  document_ = document;
  if (document) watch_ = connect(document, &QTextDocument::contentsChanged, this, &DocumentFinder::forget);
}

void DocumentFinder::prepare() {
  if (document_) text(true);
}

void DocumentFinder::forget() {
  raw_.clear();
  folded_.clear();
  haveRaw_ = haveFolded_ = false;
}

const QString& DocumentFinder::text(bool folded) {
  if (!haveRaw_) {
    // Positions in the raw text are the document's: each paragraph ends in one separator.
    raw_ = document_->toRawText();
    haveRaw_ = true;
  }
  if (!folded) return raw_;
  if (!haveFolded_) {
    folded_ = raw_.toCaseFolded();
    haveFolded_ = true;
  }
  return folded_;
}

QTextCursor DocumentFinder::find(const TextMatcher& matcher, int from, bool backward, bool* wrapped) {
  if (wrapped) *wrapped = false;
  if (!document_ || matcher.empty()) return {};
  // Folding that changed the text's length would move the positions: the raw
  // text is then searched in any case instead.
  bool fold = !matcher.matchCase();
  if (fold && text(true).size() != text(false).size()) fold = false;
  const QString& all = text(fold);
  const TextMatcher m = fold ? matcher.folded() : matcher;
  int at = backward ? m.lastIn(all, from) : m.nextIn(all, from);
  if (at < 0) {
    // Round the end, up to where the search began: a match there was seen already.
    if (wrapped) *wrapped = true;
    at = backward ? m.lastIn(all, int(all.size()), from) : m.nextIn(all, 0, from + m.length() - 1);
  }
  if (at < 0) return {};
  QTextCursor c(document_);
  c.setPosition(at);
  c.setPosition(at + m.length(), QTextCursor::KeepAnchor);
  return c;
}

}  // namespace tavelin
