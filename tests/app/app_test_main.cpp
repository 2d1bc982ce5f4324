// The app tests run the real widgets, so they need one QApplication for the whole program.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tavelin 2.0");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
