// The app tests run the real widgets, so they need one QApplication for the whole program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Build machines and containers have no session's runtime folder, and Qt
  // would warn about that in every test run and every listing of the tests.
  std::optional<QTemporaryDir> runtimeDir;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtimeDir.emplace();
    if (runtimeDir->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir->path()));
  }
  // Recovery copies, the journal of saves and whatever else the program keeps for itself go to a
  // folder of this run's own, never into the learner's home.
  QTemporaryDir stateDir;
  if (stateDir.isValid()) qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir.path()));
  QApplication app(argc, argv);
  QApplication::setApplicationName("Tavelin 2.0");
  // Settings the tests write go to a folder of this test program's own, never to
  // the learner's, and never to another test program's running beside it.
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir settingsDir;
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, settingsDir.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
