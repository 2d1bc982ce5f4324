// Whether the editor's line numbers are the ones Qt's own layout would give:
// every paragraph's line count, brought up to date, set beside the lines Qt's
// layout gives that paragraph in a copy of the document at the same page
// width. The counting without layout leans on how Qt breaks lines (see
// incremental_layout.h); the layout probe and the tests both ask this.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/editor/rich_edit.h"

namespace tavelin {

struct LineAgreement {
  struct Difference {
    int paragraph, ours, qts;
  };
  int paragraphs = 0;
  // Paragraphs whose count came from the advances of their characters, the
  // ones that put the counting to the test: they hold no lines, or lines of
  // another width than Qt's, kept from a layout at an earlier page width.
  int counted = 0;
  // All the lines of Qt's layout, to set beside the editor's own total.
  int qtsLines = 0;
  std::vector<Difference> differences;
};

// Brings the editor's counts up to date first, as its line numbers do.
inline LineAgreement compareLineCounts(const TRichEdit& editor) {
  editor.lineCount();
  QTextDocument* d = editor.document();
  const std::unique_ptr<QTextDocument> copy(d->clone());
  copy->setPageSize(d->pageSize());
  // Qt lays a document out lazily: up to the last paragraph, so all of it.
  copy->documentLayout()->blockBoundingRect(copy->lastBlock());
  LineAgreement result;
  for (QTextBlock a = copy->begin(), b = d->begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
    ++result.paragraphs;
    const QTextLayout* ours = b.layout();
    const QTextLayout* qts = a.layout();
    if (ours->lineCount() == 0 || (qts->lineCount() > 0 && ours->lineAt(0).width() != qts->lineAt(0).width()))
      ++result.counted;
    const int lines = std::max(1, qts->lineCount());
    result.qtsLines += lines;
    if (b.lineCount() != lines) result.differences.push_back({b.blockNumber(), b.lineCount(), lines});
  }
  return result;
}

}  // namespace tavelin
