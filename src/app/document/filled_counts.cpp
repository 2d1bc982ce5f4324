/*
 * Hangs per-paragraph counts on a QTextDocument as a child object, which the document owns, and
 * hands them out at most once, if nothing has changed since.
 */
#include "app/document/filled_counts.h"

#include <QTextDocument>

namespace tavelin {

// The revision is read here, so the document must be completely filled before this runs.
FilledMarkCounts::FilledMarkCounts(QTextDocument& document, std::vector<ParagraphMarkCounts>&& counts)
    : QObject(&document), counts_(std::move(counts)), revision_(document.revision()) {
  // Any change, of text or of format, may change a mark: then they are counted afresh.
  connect(&document, &QTextDocument::contentsChange, this, [this] {
    holds_ = false;
    counts_ = {};
  });
}

void FilledMarkCounts::keep(QTextDocument& document, std::vector<ParagraphMarkCounts>&& counts) {
  // Clears an earlier set, so that take() finds a single child.
  delete document.findChild<FilledMarkCounts*>(QString(), Qt::FindDirectChildrenOnly);
  new FilledMarkCounts(document, std::move(counts));
}

std::optional<std::vector<ParagraphMarkCounts>> FilledMarkCounts::take(QTextDocument& document) {
  FilledMarkCounts* kept = document.findChild<FilledMarkCounts*>(QString(), Qt::FindDirectChildrenOnly);
  if (!kept) return std::nullopt;
  std::optional<std::vector<ParagraphMarkCounts>> counts;
  // Three counts for four blocks, say, give nullopt.
  if (kept->holds_ && kept->revision_ == document.revision() &&
      kept->counts_.size() == std::size_t(document.blockCount()))
    counts = std::move(kept->counts_);
  delete kept;
  return counts;
}

}  // namespace tavelin
