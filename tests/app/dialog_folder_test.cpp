// Where the open, save and export dialogs start: the program's folder, unless
// that is a build tree (the tests run from one) or cannot be written to.
#include <gtest/gtest.h>

#include <QDir>

#include "core/files/start_folder.h"
#include "window_fixture.h"

namespace tavelin::testing {
namespace {

// A home folder of the test's own, so that the user's documents folder is known.
class DialogFolderTest : public WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    savedHome_ = qgetenv("HOME");
    savedConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home_.path()));
    qunsetenv("XDG_CONFIG_HOME");
    WindowTest::SetUp();
  }
  void TearDown() override {
    WindowTest::TearDown();
    qputenv("HOME", savedHome_);
    if (savedConfig_.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", savedConfig_);
  }
  QStringList dialogFolders() const {
    QStringList out;
    for (QFileDialog* d : {window->OpenDialog.get(), window->SaveDialog.get(), window->PdfDialog.get()})
      out << QFileInfo(d->directory().absolutePath()).canonicalFilePath();
    return out;
  }
  QTemporaryDir home_;
  QByteArray savedHome_, savedConfig_;
};

TEST_F(DialogFolderTest, FromABuildTreeTheDialogsStartInDocumentsOrHome) {
  ASSERT_TRUE(isInsideBuildTree(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString()))
      << "the tests run from the build tree";
  const QString home = QFileInfo(home_.path()).canonicalFilePath();
  // No documents folder yet: home.
  EXPECT_EQ(dialogFolders(), QStringList(3, home));

  ASSERT_TRUE(QDir(home).mkdir("Documents"));
  makeWindow();
  EXPECT_EQ(dialogFolders(), QStringList(3, home + "/Documents"));
}

}  // namespace
}  // namespace tavelin::testing
