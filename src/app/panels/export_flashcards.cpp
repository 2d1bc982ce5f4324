/*
 * Chains the questions of a flashcard export, where any refusal ends them with nothing, and later
 * builds the cards' text from the document and writes it.
 */
#include "app/panels/export_flashcards.h"

#include <QApplication>
#include <QCursor>

#include "app/document/document_bridge.h"
#include "app/panels/export_words_dialog.h"

namespace tavelin {

std::optional<FlashcardExport> askFlashcardExport(QWidget* parent, const QString& documentFile) {
  const auto choice = askExportWords(parent, ExportKind::Flashcards);
  if (!choice) return std::nullopt;
  const QString name = askExportFile(parent, ExportKind::Flashcards);
  if (name.isEmpty() || !mayExportOnto(parent, name, documentFile)) return std::nullopt;
  return FlashcardExport{choice->marks, name};
}

void writeFlashcards(const FlashcardExport& target, const QTextDocument& document, const Dictionary& dictionary,
                     const Pronunciation& pronounce) {
  // A few thousand lookups and pronunciations take a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The text is complete before the file is touched, so a failure here leaves an existing file as
  // it was. Override cursors stack, so success and failure must each restore exactly once.
  std::string text;
  try {
    text = flashcardFileText(flashcardsOf(documentFromText(document), target.marks, dictionary, pronounce));
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  writeTextFile(target.fileName, text);
}

}  // namespace tavelin
