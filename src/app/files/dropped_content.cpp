/*
 * Stores the counts of dropped content as a dynamic property on the document and words the
 * question asked before a save. Loading a document is expected to call keepDroppedContent,
 * askBeforeDropping reads the counts back, and asking does not clear them: that takes
 * forgetDroppedContent.
 */
#include "app/files/dropped_content.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <QTextDocument>
#include <QVariant>

#include "app/common/translation.h"

namespace tavelin {

namespace {

// A dynamic property of the document: it goes with the document when another replaces it.
constexpr char kProperty[] = "tavelinDroppedContent";

struct KindTexts {
  const char* one;
  const char* many;
};

KindTexts textsOf(DroppedKind kind) {
  switch (kind) {
    case DroppedKind::Pictures: return {kOnePicture, kPictures};
    case DroppedKind::Objects: return {kOneObject, kObjects};
    case DroppedKind::Shapes: return {kOneShape, kShapes};
    case DroppedKind::Tables: return {kOneTable, kTables};
    case DroppedKind::HeadersFooters: return {kOneHeaderFooter, kHeadersFooters};
    case DroppedKind::Footnotes: return {kOneFootnote, kFootnotes};
    case DroppedKind::Endnotes: return {kOneEndnote, kEndnotes};
    case DroppedKind::Links: return {kOneLink, kLinks};
  }
  return {kOneLink, kLinks};
}

}  // namespace

void keepDroppedContent(QTextDocument& document, const DroppedContent& dropped) {
  if (!dropped.any()) {
    forgetDroppedContent(document);
    return;
  }
  // The list follows the order of `counts`, and keptDroppedContent reads it back by index, so both
  // sides depend on that order.
  QVariantList counts;
  for (std::size_t n : dropped.counts) counts << QVariant(qulonglong(n));
  document.setProperty(kProperty, counts);
}

// Setting an invalid QVariant removes a dynamic property; reading it afterwards gives an empty
// list.
void forgetDroppedContent(QTextDocument& document) { document.setProperty(kProperty, QVariant()); }

DroppedContent keptDroppedContent(const QTextDocument& document) {
  DroppedContent dropped;
  const QVariantList counts = document.property(kProperty).toList();
  for (qsizetype i = 0; i < counts.size() && std::size_t(i) < kDroppedKinds; ++i)
    dropped.counts[std::size_t(i)] = std::size_t(counts[i].toULongLong());
  return dropped;
}

QString droppedContentQuestion(const QString& name, const DroppedContent& dropped) {
  QStringList parts;
  std::size_t total = 0;
  for (DroppedKind kind : kDroppedKindOrder) {
    const std::size_t n = dropped[kind];
    if (!n) continue;
    total += n;
    const KindTexts texts = textsOf(kind);
    parts << (n == 1 ? Texts::tr(texts.one) : Texts::tr(texts.many).arg(QLocale().toString(qulonglong(n))));
  }
  // The list grows from the left, with a different joiner before the last part. For three parts, i
  // = 1 uses kListJoin and i = 2 uses kListJoinLast; a single part skips the loop.
  QString list = parts.value(0);
  for (qsizetype i = 1; i < parts.size(); ++i)
    list = Texts::tr(i + 1 == parts.size() ? kListJoinLast : kListJoin).arg(list, parts[i]);
  // The singular question needs one item in total, not one kind: three pictures take the plural.
  // Name and list go in with one arg call, so a "%2" in a file name is not replaced by the list.
  return Texts::tr(total == 1 ? kDroppedQuestionOne : kDroppedQuestion).arg(name, list);
}

SaveChoice askBeforeDropping(QWidget* parent, const QTextDocument& document, const QString& fileName) {
  const DroppedContent dropped = keptDroppedContent(document);
  if (!dropped.any()) return SaveChoice::Save;
  return confirmSaveOrSaveAs(parent, droppedContentQuestion(QFileInfo(fileName).fileName(), dropped));
}

}  // namespace tavelin
