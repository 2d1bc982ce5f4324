// How handlers fail: a UserError carries the text the user sees; a SilentAbort
// ends a command after the user cancelled, without any message.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class QWidget;

namespace tavelin {

// `reason`, when there is one, is the system's explanation; the report shows it
// on its own line after the text.
class UserError : public std::runtime_error {
 public:
  explicit UserError(const QString& text, const QString& reason = {})
      : std::runtime_error(text.toStdString()), text_(text), reason_(reason) {}
  const QString& text() const { return text_; }
  const QString& reason() const { return reason_; }

 private:
  QString text_;
  QString reason_;
};

struct SilentAbort {};

// The application's title, used as the caption of its own message boxes.
inline const char* const kAppTitle = "Tavelin 2.0";

// The message as the error report shows it: a full stop is added when the
// last character sorts above '.'.
QString withFullStop(const QString& message);

// What the error report says: the message with its full stop, then the reason
// (if any) after an empty line.
QString reportText(const QString& message, const QString& reason = {});

// The standard error report: caption "Tavelin 2.0", error icon, OK.
void showErrorReport(QWidget* parent, const QString& message, const QString& reason = {});

// Runs a handler: a UserError or any other exception reaches the error
// report, a SilentAbort is swallowed. Nothing escapes to Qt's event loop.
void guarded(QWidget* parent, const std::function<void()>& handler);

}  // namespace tavelin
