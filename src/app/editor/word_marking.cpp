/*
 * Finds words block by block with wordsIn and recolours them through the editor's selection or a
 * cursor on the document. Word spans count UTF-16 units from the start of their block, so the
 * block's position converts between them and document positions. Recolouring moves no characters,
 * so positions worked out beforehand still hold after it.
 */
#include "app/editor/word_marking.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "app/document/document_bridge.h"
#include "app/editor/rich_edit.h"
#include "app/common/messages.h"
#include "app/common/translation.h"
#include "core/model/marking.h"
#include "core/text/words.h"

namespace tavelin {

namespace {

// The start of the first word at or after `position`, or -1.
int nextWordStart(const QTextDocument& document, int position) {
  // The first block is searched from its start, so a word that began before `position` is passed
  // over: with "ab cd" in a block at 10, position 12 skips the word at 10 and gives 13.
  for (QTextBlock b = document.findBlock(position); b.isValid(); b = b.next()) {
    const QString text = b.text();
    for (const TextSpan& w : wordsIn(utf16Of(text)))
      if (b.position() + int(w.start) >= position) return b.position() + int(w.start);
  }
  return -1;
}

}  // namespace

void cycleSelectionMark(TRichEdit& editor) {
  TTextAttributes attributes = editor.SelectionAttributes();
  if (const auto next = nextMarkColor(attributes.Color())) attributes.SetColor(*next);
}

void markWordAtCaret(TRichEdit& editor) {
  const QTextDocument& document = *editor.document();
  const int caret = editor.SelectionStart();
  const QTextBlock block = document.findBlock(caret);
  const QString text = block.text();
  const std::size_t at = std::size_t(caret - block.position());
  std::optional<TextSpan> word;
  // A word that holds the caret wins over one that ends at it. In "ab cd", offset 2 takes "ab" and
  // offset 3 takes "cd".
  for (const TextSpan& w : wordsIn(utf16Of(text))) {
    if (w.start <= at && at < w.end) word = w;
    else if (w.end == at && !word) word = w;
  }
  int from = caret;
  if (word) {
    editor.SetSelection(block.position() + int(word->start), int(word->end - word->start));
    cycleSelectionMark(editor);
    from = block.position() + int(word->end);
  }
  // The search starts at the marked word's end, so it cannot find that word again; with no word
  // left, the caret stays there.
  const int next = nextWordStart(document, from);
  editor.SetSelection(next >= 0 ? next : from, 0);
}

void clearMarks(QTextDocument& document) {
  // The marked words are found first: recolouring splits the fragments being read.
  const QFont font = document.defaultFont();
  std::vector<std::pair<int, int>> marked;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
    const QString text = b.text();
    QTextBlock::iterator fragment = b.begin();
    for (const TextSpan& w : wordsIn(utf16Of(text))) {
      // The word's mark is the colour of its first character.
      const int start = b.position() + int(w.start);
      // The iterator only moves forward, which relies on words coming in text order. A fragment at
      // 0 of length 3 is left behind by a word starting at 3.
      while (!fragment.atEnd() && fragment.fragment().position() + fragment.fragment().length() <= start)
        ++fragment;
      if (fragment.atEnd()) break;
      const WordMark mark = markOf(fromQt(fragment.fragment().charFormat(), font).color);
      if (mark == WordMark::Known || mark == WordMark::WellKnown)
        marked.emplace_back(start, b.position() + int(w.end));
    }
  }
  if (marked.empty()) return;
  // Only the foreground is set, so the merge leaves bold, size and the like as they are.
  QTextCharFormat black;
  black.setForeground(QColor(0, 0, 0));
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  for (const auto& [start, end] : marked) {
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(black);
  }
  cursor.endEditBlock();
}

bool confirmClearMarks(QWidget* parent) { return confirmYesOrNo(parent, Texts::tr(kClearMarks)); }

std::string wordListOf(const QTextDocument& document, const std::vector<WordMark>& marks, bool unique) {
  return wordListText(wordsWithMarks(documentFromText(document), marks, unique));
}

void takeDoubleClicksAsMarkingDoes() {
  if (QApplication::doubleClickInterval() < int(kMarkIntervalMs)) QApplication::setDoubleClickInterval(int(kMarkIntervalMs));
}

}  // namespace tavelin
