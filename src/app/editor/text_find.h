// Finding a text in the editor's document: the matches in one paragraph at a
// time (a match never runs over a paragraph's end), in any case or in the
// text's own, as whole words by the double click's rule or anywhere; and the
// next or previous match from a position, round the document's end.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

class QTextDocument;

namespace tavelin {

struct FindOptions {
  bool matchCase = false;
  // A match is a whole word when no word runs on over either of its ends
  // ("don" is no whole word in "don't").
  bool wholeWords = false;
};

class TextMatcher {
 public:
  TextMatcher() = default;
  TextMatcher(const QString& needle, FindOptions options);
  bool empty() const { return needle_.isEmpty(); }
  int length() const { return int(needle_.size()); }
  // Start of the first match in `text` at or after `from` that ends by `end`
  // (-1: the text's end), or -1.
  int nextIn(QStringView text, int from, int end = -1) const;
  // Start of the last match in `text` that starts before `before`, or -1; the
  // matches are counted from the paragraph's start, one after another's end.
  int previousIn(const QString& text, int before) const;
  // The matches that start before `before`, one after another's end.
  int countIn(const QString& text, int before) const;
  // Whether a match starts at `at`.
  bool matchesAt(const QString& text, int at) const;
  // The same matches in case-folded text: a case-sensitive search for the folded needle.
  TextMatcher folded() const;
  bool matchCase() const { return options_.matchCase; }
  // Start of the last match in `text` that starts before `before` and at or
  // after `from`, looking back.
  int lastIn(QStringView text, int before, int from = 0) const;

 private:
  bool whole(QStringView text, int start) const;
  QString needle_;
  FindOptions options_;
};

// Finds in a document over its whole text at once: the text is taken (and
// case-folded) once and kept until the document changes, so a search as one
// types looks through millions of characters in a few milliseconds rather
// than paragraph by paragraph.
class DocumentFinder : public QObject {
  Q_OBJECT
 public:
  explicit DocumentFinder(QObject* parent = nullptr) : QObject(parent) {}
  void setDocument(QTextDocument* document);
  // Takes the text now, so that the first search does not wait for it.
  void prepare();
  // Drops the kept text (also when the document changes).
  void forget();
  // The match after `from` (a match at `from` counts) or before it, round the
  // document's end; a null cursor when there is none. `wrapped` tells whether
  // the search went round.
  QTextCursor find(const TextMatcher& matcher, int from, bool backward, bool* wrapped = nullptr);

 private:
  const QString& text(bool folded);
  QPointer<QTextDocument> document_;
  QMetaObject::Connection watch_;
  QString raw_, folded_;
  bool haveRaw_ = false, haveFolded_ = false;
};

}  // namespace tavelin
