#include <QApplication>
#include <QLocale>
#include <csignal>

#include "app/common/errors.h"
#include "app/window/remain.h"
#include "app/window/startup.h"
#include "app/common/translation.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit must fail the save, not kill the program with the document in it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (const std::optional<int> status = tavelin::settleBeforeWindow(argc, argv)) return *status;
  QApplication app(argc, argv);
  tavelin::forgetPreferredPlatform();
  QApplication::setOrganizationName("Tavelin");
  QApplication::setApplicationName("Tavelin");
  QApplication::setApplicationVersion("2.0");
  // Ties the window to its desktop entry, for the icon and the name in task bars.
  QGuiApplication::setDesktopFileName(TAVELIN_APP_ID);
  tavelin::installTranslations(app, QLocale::system());
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  tavelin::TMainForm MainForm(arguments);
  MainForm.offerRecoveryOnFirstShow();
  MainForm.show();
  return app.exec();
}
