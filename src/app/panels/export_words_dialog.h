// Export Words: which marks go into the word list, whether repeats go, and
// the file it is written to.
#pragma once

#include "app/common/messages.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/sheets/word_marks.h"

class QWidget;

namespace tavelin {

struct ExportWordsChoice {
  std::vector<WordMark> marks;
  bool unique = true;
};

// The choice of marks (Unmarked checked at first) and of leaving out repeats;
// nothing when cancelled. Flashcards always leave repeats out.
enum class ExportKind { Words, Flashcards };
std::optional<ExportWordsChoice> askExportWords(QWidget* parent, ExportKind kind = ExportKind::Words);

// The text file to write, from a save dialog; empty when cancelled.
QString askExportFile(QWidget* parent, ExportKind kind = ExportKind::Words);

// True when the list may go to fileName: a new file, or after a Yes to the
// overwrite question; when it is the file of the document being edited
// (documentFile, empty for an untitled one), `editedQuestion` says so and its
// default is No.
bool mayExportOnto(QWidget* parent, const QString& fileName, const QString& documentFile,
                   const char* editedQuestion = kReplaceEditedDocument);

// Writes the bytes whole, as a save does (writeDocumentFile), or leaves an
// existing file as it was; throws UserError with the system's reason.
void writeTextFile(const QString& fileName, const std::string& bytes);

}  // namespace tavelin
