#include "app/panels/export_flashcards.h"

#include <QApplication>
#include <QCursor>
#include <QString>

#include "app/document/document_bridge.h"
#include "app/panels/export_words_dialog.h"

namespace tavelin {

void exportFlashcards(QWidget* parent, const QTextDocument& document, const Dictionary& dictionary,
                      const Pronunciation& pronounce) {
  const auto choice = askExportWords(parent, ExportKind::Flashcards);
  if (!choice) return;
  const QString name = askExportFile(parent, ExportKind::Flashcards);
  if (name.isEmpty()) return;
  // A few thousand lookups and pronunciations take a moment.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string text;
  try {
    text = flashcardFileText(flashcardsOf(documentFromText(document), choice->marks, dictionary, pronounce));
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  writeTextFile(name, text);
}

}  // namespace tavelin
