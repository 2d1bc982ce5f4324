// The bridge between the core document model and QTextDocument: the only code
// that knows both. Everything else in the app hands models or QTextDocuments to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextFormat>

#include "core/model/editor_limits.h"
#include "core/model/rich_text.h"

namespace tavelin {

// The RTF character set of the face (\fcharset) has no Qt counterpart; it rides
// along in this property so that a document saves with the charset it was read with.
// A change of face should clear it.
inline constexpr int CharsetProperty = QTextFormat::UserProperty + 1;

// Fills `out` (a fresh, detached QTextDocument) with the model; clears it first.
// The undo history of `out` is left empty.
void fillTextDocument(QTextDocument& out, const Document& doc);

// Fills a detached QTextDocument as a reader hands it the model, the same as
// fillTextDocument does with the whole model; clears it first. Each paragraph
// is held until it ends or grows long, so the model is never there whole.
// Going past `limits` throws EditorLimitReached.
class TextDocumentFiller : public DocumentSink {
 public:
  explicit TextDocumentFiller(QTextDocument& out, EditorLimits limits = EditorLimits::none());
  ~TextDocumentFiller() override;
  TextDocumentFiller(const TextDocumentFiller&) = delete;
  TextDocumentFiller& operator=(const TextDocumentFiller&) = delete;

  void run(std::string&& text, const CharFormat& format) override;
  void endParagraph(Alignment alignment) override;

 private:
  struct State;
  std::unique_ptr<State> d_;
};

// Reads the model back from a QTextDocument: one paragraph per block, runs
// normalized (no empty runs, no neighbours of one format). Images are dropped.
Document documentFromText(const QTextDocument& doc);

// Each block read back as documentFromText reads it, one paragraph at a time:
// for a walk over a long document that needs no model of all of it.
void forEachParagraph(const QTextDocument& doc, const std::function<void(const Paragraph&)>& onParagraph);

// One block read back as a paragraph, as documentFromText reads it.
Paragraph paragraphFromBlock(const QTextBlock& block);

// Reads blocks of one document as paragraphs, as documentFromText does, one
// block at a time: for a walk over a long document in slices between edits.
class ParagraphReader {
 public:
  explicit ParagraphReader(const QTextDocument& doc);
  ~ParagraphReader();
  ParagraphReader(const ParagraphReader&) = delete;
  ParagraphReader& operator=(const ParagraphReader&) = delete;
  Paragraph read(const QTextBlock& block);

 private:
  struct State;
  std::unique_ptr<State> d_;
};

// A Qt string's UTF-16 units, as the core's text functions take them.
inline std::u16string_view utf16Of(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size())};
}

// Fills a detached document with plain lines, all in one format (the study sheet
// and plain text): one block per line, plus an empty last block when
// `endWithEmptyLine` (and there is at least one line). Every block, the empty
// last one too, carries `format` as its block character format so that typing
// there continues in it.
void fillWithLines(QTextDocument& out, const std::vector<std::string>& utf8Lines,
                   const QTextCharFormat& format, bool endWithEmptyLine);
// The same with the lines as they come: `lines` calls its argument with each
// line in turn. The lines go in by pieces, so no copy of all of them is made.
// Going past `limits` throws EditorLimitReached.
using LineSource = std::function<void(const std::function<void(std::string_view)>&)>;
void fillWithLines(QTextDocument& out, const LineSource& lines, const QTextCharFormat& format,
                   bool endWithEmptyLine, EditorLimits limits = EditorLimits::none());

// Size, weight, italic, underline and strike-out are always set, so the text does
// not lean on the document's default font. An empty face sets no family, and
// automatic colour sets no foreground at all (explicit black sets a black one).
QTextCharFormat toQt(const CharFormat& format);
// What the format shows: a font property that the format lacks comes from the
// document's default font, except the face, which reads as empty.
CharFormat fromQt(const QTextCharFormat& format, const QFont& documentDefaultFont);

QTextBlockFormat toQt(Alignment alignment);
Alignment alignmentFromQt(Qt::Alignment alignment);

}  // namespace tavelin
