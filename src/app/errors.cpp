/*
 * Turns exceptions from a handler into a modal message box, so that they do not travel on into the
 * caller; SilentAbort ends the handler with no message.
 */
#include "app/errors.h"

#include <QMessageBox>

namespace tavelin {

QString withFullStop(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void showErrorReport(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Critical, kAppTitle, withFullStop(message), QMessageBox::Ok, parent);
  box.exec();
}

void guarded(QWidget* parent, const std::function<void()>& handler) {
  // The first matching clause wins, so the specific types come before std::exception.
  try {
    handler();
  } catch (const SilentAbort&) {
  } catch (const UserError& e) {
    showErrorReport(parent, e.text());
  } catch (const std::exception& e) {
    showErrorReport(parent, QString::fromUtf8(e.what()));
  } catch (...) {
    showErrorReport(parent, "Unexpected error");
  }
}

}  // namespace tavelin
