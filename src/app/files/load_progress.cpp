#include "app/files/load_progress.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <climits>

#include "app/common/errors.h"
#include "app/common/messages.h"
#include "app/common/translation.h"
#include "core/files/document_load.h"

namespace tavelin {

LoadProgress::Pace& LoadProgress::pace() {
  static Pace p;
  return p;
}

LoadProgress::LoadProgress(QWidget* parent, std::size_t totalBytes, const char* label)
    : parent_(parent), total_(totalBytes), label_(label ? label : QT_TRANSLATE_NOOP("Tavelin", "Loading the document...")) {
  clock_.start();
}

LoadProgress::~LoadProgress() = default;


void LoadProgress::reachedStep(double part) {
  // A third of the load's interval: a step comes on top of it before the next look.
  look(std::size_t(part * double(total_)), pace().intervalMs / 3, true);
}

void LoadProgress::look(std::size_t doneBytes, int intervalMs, bool lively) {
  calls_ = 0;
  const qint64 now = clock_.elapsed();
  if (now - lastLookMs_ < intervalMs) return;
  lastLookMs_ = now;
  // The dialog is made only for work that has lasted a while, so a quick load
  // costs nothing; its minimum duration counts from the start of the work.
  const int total = int(std::min<std::size_t>(total_, INT_MAX));
  const int done = int(std::min<std::size_t>(doneBytes, std::size_t(total)));
  if (!dialog_) {
    dialog_ = std::make_unique<QProgressDialog>(Texts::tr(label_), QCoreApplication::translate("QProgressDialog", "Cancel"),
                                                0, total, parent_);
    dialog_->setWindowTitle(kAppTitle);
    // While the event loop runs inside the load, no other command may enter it.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setMinimumDuration(int(std::max<qint64>(0, pace().showAfterMs - now)));
    dialog_->setValue(0);
  }
  // Until it shows, setValue decides whether it is time; once shown it keeps it
  // painted and answers Cancel (a modal one runs the event loop itself, so
  // Cancel may come in there too, hiding it).
  dialog_->setValue(std::max(done, 1));
  if (dialog_->isVisible()) {
    shown_ = true;
    QCoreApplication::processEvents();
  } else if (lively) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  if (dialog_->wasCanceled()) throw SilentAbort{};
}

LineSource linesWithProgress(const std::vector<std::string>& lines, LoadProgress& progress) {
  return [&lines, &progress](const std::function<void(std::string_view)>& line) {
    std::size_t done = 0;
    for (const std::string& l : lines) {
      done += l.size() + 1;
      progress.reached(done);
      line(l);
    }
  };
}

void refuseManyParagraphsEarly(std::string_view bytes, EditorLimits limits, LoadProgress& progress) {
  if (!opensAsRtf(bytes)) {
    // Plain text has a line for every line end and one more; UTF-16 spells a
    // line end as a unit of two bytes, in the order its byte-order mark gives.
    std::size_t lineEnds = 0;
    if (const std::string_view mark = bytes.substr(0, 2); mark == "\xFF\xFE" || mark == "\xFE\xFF") {
      const std::size_t low = mark == "\xFF\xFE" ? 0 : 1;
      for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        lineEnds += bytes[i + low] == '\n' && bytes[i + 1 - low] == '\0';
    } else {
      lineEnds = std::size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    }
    if (lineEnds + 1 > limits.paragraphs) throw EditorLimitReached{EditorLimitReached::Paragraphs, limits.paragraphs};
    return;
  }
  if (rtfParWords(bytes) <= limits.paragraphs) return;
  EditorLimitSink count(limits);
  ProgressSink sink(count, progress);
  loadDocumentBytes(bytes, sink);
}

UserError editorLimitError(const QString& name, const EditorLimitReached& reached) {
  const QString limit = QLocale().toString(qulonglong(reached.limit));
  const QString why = reached.what == EditorLimitReached::Paragraphs
                          ? Texts::tr(kTooManyParagraphs).arg(limit)
                          : Texts::tr(kParagraphTooLong).arg(limit);
  return UserError(formatMessage(Texts::tr(kTooLargeForEditor), name), why);
}

}  // namespace tavelin
