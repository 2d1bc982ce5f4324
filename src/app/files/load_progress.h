// The progress of a long load or conversion, with a Cancel button. The work fills
// a detached document and tells how far it has come; a load that will take over a
// second shows a modal progress dialog, and Cancel ends the work with a
// SilentAbort, so the document being filled is dropped and the editor's stays.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/document/document_bridge.h"
#include "app/common/errors.h"
#include "core/model/editor_limits.h"
#include "core/model/rich_text.h"

class QWidget;

namespace tavelin {

class LoadProgress {
 public:
  // When the dialog may show (its minimum duration: Qt shows it once the work
  // is estimated to take that long), and how often the work updates it and lets
  // the event loop run. Tests shorten them.
  struct Pace {
    int showAfterMs = 1000;
    int intervalMs = 50;
  };
  static Pace& pace();

  // `label` is the dialog's text, in English: the work's own words.
  LoadProgress(QWidget* parent, std::size_t totalBytes, const char* label = nullptr);
  ~LoadProgress();
  LoadProgress(const LoadProgress&) = delete;
  LoadProgress& operator=(const LoadProgress&) = delete;

  // `doneBytes` of the input have been dealt with. Cheap: only every so many
  // calls is the clock read. Throws SilentAbort once the user cancelled.
  void reached(std::size_t doneBytes) {
    if (++calls_ >= kCallsPerLook) look(doneBytes, pace().intervalMs, false);
  }
  // The same with the part done, from 0 to 1.
  void reachedPart(double part) { reached(std::size_t(part * double(total_))); }

  // For work that tells seldom, a step at a time (a page, a part of the
  // document), each step short: looks at once, and lets the window repaint and
  // its timers run at every look, also before the dialog shows; typed keys and
  // clicks wait until the work is done.
  void reachedStep(double part);

  // Whether the dialog was shown at all.
  bool shown() const { return shown_; }

 private:
  static constexpr int kCallsPerLook = 256;
  void look(std::size_t doneBytes, int intervalMs, bool lively);

  QWidget* parent_;
  std::size_t total_;
  const char* label_;
  int calls_ = 0;
  QElapsedTimer clock_;
  qint64 lastLookMs_ = 0;
  std::unique_ptr<QProgressDialog> dialog_;
  bool shown_ = false;
};

// Passes what a reader hands it on to `out`, telling `progress` how far the reader has come.
class ProgressSink : public DocumentSink {
 public:
  ProgressSink(DocumentSink& out, LoadProgress& progress) : out_(out), progress_(progress) {}
  void run(std::string&& text, const CharFormat& format) override { out_.run(std::move(text), format); }
  void endParagraph(Alignment alignment) override { out_.endParagraph(alignment); }
  void reached(std::size_t inputOffset) override { progress_.reached(inputOffset); }

 private:
  DocumentSink& out_;
  LoadProgress& progress_;
};

// The lines as fillWithLines takes them, telling `progress` how far they have come;
// `progress` counts the lines' bytes and a line end after each.
LineSource linesWithProgress(const std::vector<std::string>& lines, LoadProgress& progress);

// Throws EditorLimitReached before anything is filled when `bytes` plainly
// hold more paragraphs than `limits` allow: plain text by its line ends; RTF by
// a quick count of its \par words first, and only when that passes the limit
// by a read that counts them (with progress), so such a file is refused in the
// time of a read, not of a fill.
void refuseManyParagraphsEarly(std::string_view bytes, EditorLimits limits, LoadProgress& progress);

// The error of a load of `name` that went past the editor's limits.
UserError editorLimitError(const QString& name, const EditorLimitReached& reached);

// Runs a load of `name`; a load that goes past the editor's limits ends with
// the error that says so, the editor's document untouched.
template <class Load>
void withinEditorLimits(const QString& name, Load&& load) {
  try {
    load();
  } catch (const EditorLimitReached& reached) {
    throw editorLimitError(name, reached);
  }
}
}  // namespace tavelin
