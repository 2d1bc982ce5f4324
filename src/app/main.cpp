#include <QApplication>
#include <csignal>

#include "app/errors.h"
#include "app/remain.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit must fail the save, not kill the program with the document in it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tavelin");
  QApplication::setApplicationVersion("2.0");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  tavelin::TMainForm MainForm(arguments);
  MainForm.show();
  return app.exec();
}
