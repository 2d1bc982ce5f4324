// Marking by keyboard and clearing marks: the same colour cycle as the
// double click, on the word at the caret or on every marked word.
#pragma once

#include <QString>
#include <string>

#include "core/sheets/word_marks.h"

class QTextDocument;
class QWidget;

namespace tavelin {

class TRichEdit;

// Moves the selection's colour one step along the marking cycle, as the
// colour of its first character says; other colours stay.
void cycleSelectionMark(TRichEdit& editor);

// Cycles the mark of the word at the caret (or under the selection's start),
// then puts the caret at the start of the next word. Off a word, only the
// caret moves on to the next word.
void markWordAtCaret(TRichEdit& editor);

// Qt tells a double click, which selects the word to mark, by its own interval
// (often 400 ms); the marking counts two clicks within 500 ms as one. The
// program's interval becomes at least the marking's.
void takeDoubleClicksAsMarkingDoes();

// Sets every silver and blue word to explicit black, as one undo step.
void clearMarks(QTextDocument& document);

// The question before clearing: true for Yes.
bool confirmClearMarks(QWidget* parent);

// The document's words of those marks as a word list (UTF-8, one per line).
std::string wordListOf(const QTextDocument& document, const std::vector<WordMark>& marks, bool unique);

}  // namespace tavelin
