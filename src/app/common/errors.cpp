/*
 * Turns what a handler throws into a modal message box: guarded catches it, reportText builds the
 * wording and showErrorReport shows it.
 */
#include "app/common/errors.h"
#include "app/common/translation.h"

#include <QMessageBox>

namespace tavelin {

QString withFullStop(const QString& message) {
  // "Done!" stays as it is because '!' sorts below '.', while "Cannot open file a" gains the full
  // stop.
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

QString reportText(const QString& message, const QString& reason) {
  if (reason.isEmpty()) return withFullStop(message);
  return withFullStop(message) + "\n\n" + reason;
}

void showErrorReport(QWidget* parent, const QString& message, const QString& reason) {
  QMessageBox box(QMessageBox::Critical, kAppTitle, reportText(message, reason), QMessageBox::Ok, parent);
  box.exec();
}

void guarded(QWidget* parent, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const SilentAbort&) {
  } catch (const UserError& e) {
    // UserError derives from std::exception, so it must be caught first or its reason would be
    // lost.
    showErrorReport(parent, e.text(), e.reason());
  } catch (const std::exception& e) {
    showErrorReport(parent, QString::fromUtf8(e.what()));
  } catch (...) {
    showErrorReport(parent, Texts::tr("Unexpected error"));
  }
}

}  // namespace tavelin
