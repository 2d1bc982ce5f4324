// The window's messages in one place: the texts of its questions, notices and
// errors, and the small question boxes that ask them. Every room may use it, so
// no room needs the main window for a text.
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace tavelin {

// Texts keep their English source here; Texts::tr gives the learner's language.
inline const char* const kSaveChanges = QT_TRANSLATE_NOOP("Tavelin", "Save changes to %s?");
inline const char* const kOverwrite = QT_TRANSLATE_NOOP("Tavelin", "OK to overwrite %s");
inline const char* const kUntitled = QT_TRANSLATE_NOOP("Tavelin", "Untitled");
inline const char* const kModified = QT_TRANSLATE_NOOP("Tavelin", "Modified");
inline const char* const kZoomShown = QT_TRANSLATE_NOOP("Tavelin", "Zoom %1%");
inline const char* const kCaretPosition = QT_TRANSLATE_NOOP("Tavelin", "Line: %3d   Col: %3d");
inline const char* const kWordListNotice =
    QT_TRANSLATE_NOOP("Tavelin",
                      "The word list text file will be transformed into rich text word list format.  Do not "
                      "forget to save the new document!");
inline const char* const kNoPrinter = QT_TRANSLATE_NOOP("Tavelin", "There is no default printer currently selected");
inline const char* const kPrintElsewhere =
    QT_TRANSLATE_NOOP("Tavelin", "Use File > Export as PDF... to print it on another computer.");
inline const char* const kPrinterNotValid = QT_TRANSLATE_NOOP("Tavelin", "Printer selected is not valid");
inline const char* const kChangedOnDisk =
    QT_TRANSLATE_NOOP("Tavelin", "%s has been changed by another program since it was opened. Overwrite it?");
inline const char* const kCannotOpenFile = QT_TRANSLATE_NOOP("Tavelin", "Cannot open file %s");
inline const char* const kCannotCreateFile = QT_TRANSLATE_NOOP("Tavelin", "Cannot create file %s");
inline const char* const kFailedToLoad = QT_TRANSLATE_NOOP("Tavelin", "Failed to Load Stream");
inline const char* const kFailedToSave = QT_TRANSLATE_NOOP("Tavelin", "Failed to Save Stream");
inline const char* const kTooLargeForEditor = QT_TRANSLATE_NOOP("Tavelin", "%s is too large for the editor");
inline const char* const kTooManyParagraphs = QT_TRANSLATE_NOOP("Tavelin", "It has more than %1 paragraphs.");
inline const char* const kParagraphTooLong =
    QT_TRANSLATE_NOOP("Tavelin", "One of its paragraphs has more than %1 characters.");
inline const char* const kNotAnInteger = QT_TRANSLATE_NOOP("Tavelin", "'%s' is not a valid integer value");
inline const char* const kClearMarks = QT_TRANSLATE_NOOP("Tavelin", "Clear all marks?");
inline const char* const kRecoveryQuestion =
    QT_TRANSLATE_NOOP("Tavelin", "Tavelin closed before these documents were saved:");
inline const char* const kRecoveryDamaged =
    QT_TRANSLATE_NOOP("Tavelin", "These recovery copies are damaged and are kept in %s:");
inline const char* const kRecoveryWriteFailed =
    QT_TRANSLATE_NOOP("Tavelin", "No recovery copy of your changes can be written: %s");
inline const char* const kReloaded = QT_TRANSLATE_NOOP("Tavelin", "Reloaded: %s was changed by another program.");
inline const char* const kChangedOutside =
    QT_TRANSLATE_NOOP("Tavelin", "%s has been changed by another program. Reload it and lose your changes?");
inline const char* const kReplaceEditedDocument =
    QT_TRANSLATE_NOOP("Tavelin", "%s is the document you are editing. Replace it with a word list?");
inline const char* const kReplaceEditedDocumentWithPdf =
    QT_TRANSLATE_NOOP("Tavelin", "%s is the document you are editing. Replace it with a PDF?");
inline const char* const kSaveInterrupted =
    QT_TRANSLATE_NOOP("Tavelin",
                      "The last save of %s was interrupted and the file may be damaged. Restore the version from "
                      "before that save?");
inline const char* const kRestore = QT_TRANSLATE_NOOP("Tavelin", "Restore");
inline const char* const kKeepAsItIs = QT_TRANSLATE_NOOP("Tavelin", "Keep As It Is");
inline const char* const kLater = QT_TRANSLATE_NOOP("Tavelin", "Later");
inline const char* const kCannotRestore = QT_TRANSLATE_NOOP("Tavelin", "Cannot restore %s");
inline const char* const kNoStayOnTop = QT_TRANSLATE_NOOP("Tavelin", "This desktop does not let a window stay on top.");
inline const char* const kNoPlacement =
    QT_TRANSLATE_NOOP("Tavelin", "This desktop does not let a window keep its place.");

// The question before a save over a file would remove what the editor does not keep: the
// sentence, one for a single thing and one for more, around a list of counted kinds.
inline const char* const kDroppedQuestionOne = QT_TRANSLATE_NOOP(
    "Tavelin", "%1 contains %2 that Tavelin cannot keep. Saving it will remove it. Save anyway?");
inline const char* const kDroppedQuestion = QT_TRANSLATE_NOOP(
    "Tavelin", "%1 contains %2 that Tavelin cannot keep. Saving it will remove them. Save anyway?");
// The list: all but the last joined by the first, the last by the second.
inline const char* const kListJoin = QT_TRANSLATE_NOOP("Tavelin", "%1, %2");
inline const char* const kListJoinLast = QT_TRANSLATE_NOOP("Tavelin", "%1 and %2");
// Each kind, for one and for more.
inline const char* const kOnePicture = QT_TRANSLATE_NOOP("Tavelin", "1 picture");
inline const char* const kPictures = QT_TRANSLATE_NOOP("Tavelin", "%1 pictures");
inline const char* const kOneObject = QT_TRANSLATE_NOOP("Tavelin", "1 embedded object");
inline const char* const kObjects = QT_TRANSLATE_NOOP("Tavelin", "%1 embedded objects");
inline const char* const kOneShape = QT_TRANSLATE_NOOP("Tavelin", "1 drawing shape");
inline const char* const kShapes = QT_TRANSLATE_NOOP("Tavelin", "%1 drawing shapes");
inline const char* const kOneTable = QT_TRANSLATE_NOOP("Tavelin", "1 table");
inline const char* const kTables = QT_TRANSLATE_NOOP("Tavelin", "%1 tables");
inline const char* const kOneHeaderFooter = QT_TRANSLATE_NOOP("Tavelin", "1 header or footer");
inline const char* const kHeadersFooters = QT_TRANSLATE_NOOP("Tavelin", "%1 headers or footers");
inline const char* const kOneFootnote = QT_TRANSLATE_NOOP("Tavelin", "1 footnote");
inline const char* const kFootnotes = QT_TRANSLATE_NOOP("Tavelin", "%1 footnotes");
inline const char* const kOneEndnote = QT_TRANSLATE_NOOP("Tavelin", "1 endnote");
inline const char* const kEndnotes = QT_TRANSLATE_NOOP("Tavelin", "%1 endnotes");
inline const char* const kOneLink = QT_TRANSLATE_NOOP("Tavelin", "1 link");
inline const char* const kLinks = QT_TRANSLATE_NOOP("Tavelin", "%1 links");
inline const char* const kRecentNotFound =
    QT_TRANSLATE_NOOP("Tavelin", "%s was not found. It is taken off the list of recent sheets.");
inline const char* const kNoUnmarkedWords = QT_TRANSLATE_NOOP("Tavelin", "There are no unmarked words.");
inline const char* const kWritingPdf = QT_TRANSLATE_NOOP("Tavelin", "Writing the PDF...");

// The text of one of the program's messages with its argument in place of %s.
QString formatMessage(const QString& pattern, const QString& argument);

// The answers of a "Confirm" question.
enum class Answer { Yes, No, Cancel };

// The save question's box: "Confirm", Yes, No and Cancel, Yes the default,
// Esc and the close box Cancel.
Answer confirmYesNoCancel(QWidget* parent, const QString& text);

// A "Confirm" question with Yes and No, No the default and the answer to Esc:
// for questions where the careless answer must change nothing.
bool confirmYesOrNo(QWidget* parent, const QString& text);

// The answers of the question before a save that would remove part of the file.
enum class SaveChoice { Save, SaveAs, Cancel };

// A "Confirm" question with Save, Save As... and Cancel, Save As... the default
// (it keeps the file and the work), Esc and the close box Cancel.
SaveChoice confirmSaveOrSaveAs(QWidget* parent, const QString& text);
// A notice with the program's title and OK.
void showNotice(QWidget* parent, const QString& text);

}  // namespace tavelin
