// What a document's file holds that the editor does not keep (pictures, tables ...), kept
// on the document loaded from it, and the question before a save over that file would
// remove it. A document that nothing was dropped from, such as a study sheet, never asks.
#pragma once

#include <QString>

#include "app/common/messages.h"
#include "core/rtf/dropped_content.h"

class QTextDocument;
class QWidget;

namespace tavelin {

// Keeps `dropped` on `document` until it is forgotten or the document goes.
void keepDroppedContent(QTextDocument& document, const DroppedContent& dropped);
// After the document was written over its file: the file no longer holds it.
void forgetDroppedContent(QTextDocument& document);
DroppedContent keptDroppedContent(const QTextDocument& document);

// "NAME contains 3 pictures and 1 table that Tavelin cannot keep. ..." in the learner's language.
QString droppedContentQuestion(const QString& name, const DroppedContent& dropped);

// Asks before `document` is saved over `fileName` when it keeps something its file holds;
// Save when it keeps nothing.
SaveChoice askBeforeDropping(QWidget* parent, const QTextDocument& document, const QString& fileName);

}  // namespace tavelin
