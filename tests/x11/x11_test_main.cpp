// The real-X tests run the real widgets on an X server with a window manager
// (with_desktop.sh starts both), so they need one QApplication on xcb.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    fprintf(stderr, "No X display: run this program through tests/x11/with_desktop.sh\n");
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tavelin 2.0");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
