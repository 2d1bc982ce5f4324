#include "app/panels/word_progress.h"

#include <QTextBlock>

#include "app/document/document_bridge.h"
#include "app/document/filled_counts.h"
#include "app/common/translation.h"

namespace tavelin {

void WordProgress::attach(QTextDocument* document) {
  if (document_) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  if (document_) {
    connect(document_, &QTextDocument::contentsChange, this, &WordProgress::noteChange);
    // A document the fill counted as it went need not be read back.
    if (std::optional<std::vector<ParagraphMarkCounts>> filled = FilledMarkCounts::take(*document_)) {
      blocks_ = std::move(*filled);
      total_ = {};
      for (const ParagraphMarkCounts& c : blocks_) total_ += c.counts();
      emit countsChanged();
      return;
    }
  }
  recountAll();
}

void WordProgress::recountAll() {
  blocks_.clear();
  total_ = {};
  if (document_) {
    // Block by block: a model of the whole document would double a long one's memory.
    blocks_.reserve(std::size_t(document_->blockCount()));
    forEachParagraph(*document_, [this](const Paragraph& p) {
      total_ += blocks_.emplace_back(countMarks(p)).counts();
    });
  }
  emit countsChanged();
}

void WordProgress::noteChange(int from, int /*removed*/, int added) {
  if (sender() != document_) return;
  const QTextDocument& d = *document_;
  const int count = d.blockCount();
  const int first = std::max(0, d.findBlock(from).blockNumber());
  const QTextBlock end = d.findBlock(from + added);
  const int last = end.isValid() ? end.blockNumber() : count - 1;
  // The blocks outside the change are the ones they were, only renumbered when
  // blocks came or went: the old blocks first .. first + oldTouched - 1 are replaced.
  const int oldTouched = (last - first + 1) - (count - int(blocks_.size()));
  if (first > last || oldTouched < 0 || first + oldTouched > int(blocks_.size())) {
    recountAll();
    return;
  }
  const MarkCounts before = total_;
  for (int i = first; i < first + oldTouched; ++i) total_ -= blocks_[std::size_t(i)].counts();
  const int fresh = last - first + 1;
  const auto at = blocks_.begin() + first;
  if (fresh > oldTouched) blocks_.insert(at + oldTouched, std::size_t(fresh - oldTouched), ParagraphMarkCounts{});
  else if (fresh < oldTouched) blocks_.erase(at + fresh, at + oldTouched);
  QTextBlock b = d.findBlockByNumber(first);
  for (int i = first; i <= last && b.isValid(); ++i, b = b.next())
    total_ += (blocks_[std::size_t(i)] = ParagraphMarkCounts(countMarks(paragraphFromBlock(b)))).counts();
  if (!(total_ == before)) emit countsChanged();
}

QString progressText(const MarkCounts& counts) {
  if (counts.words() == 0) return {};
  return Texts::tr("Known %1 \u00B7 Well known %2 \u00B7 Unmarked %3")
      .arg(counts[WordMark::Known])
      .arg(counts[WordMark::WellKnown])
      .arg(counts[WordMark::Unmarked]);
}

}  // namespace tavelin
