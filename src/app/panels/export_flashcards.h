// Export Flashcards: the document's words of the marks the learner picks, with
// their meanings and pronunciations, as a file a flashcard program imports.
#pragma once

#include "core/cards/flashcards.h"

class QTextDocument;
class QWidget;

namespace tavelin {

// Asks for the marks and the file, then writes it; throws UserError when it cannot.
void exportFlashcards(QWidget* parent, const QTextDocument& document, const Dictionary& dictionary,
                      const Pronunciation& pronounce);

}  // namespace tavelin
