// Export Flashcards: the document's words of the marks the learner picks, with
// their meanings and pronunciations, as a file a flashcard program imports.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/cards/flashcards.h"

class QTextDocument;
class QWidget;

namespace tavelin {

struct FlashcardExport {
  std::vector<WordMark> marks;
  QString fileName;
};

// Asks for the marks and the file, and before writing onto a file that exists
// (the edited document's own, `documentFile`, with No the default); nothing
// when the learner cancels.
std::optional<FlashcardExport> askFlashcardExport(QWidget* parent, const QString& documentFile);

// Writes the cards of the chosen words whole; throws UserError when it cannot.
void writeFlashcards(const FlashcardExport& target, const QTextDocument& document, const Dictionary& dictionary,
                     const Pronunciation& pronounce);

}  // namespace tavelin
