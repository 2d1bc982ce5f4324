// The file dialogs on a real desktop: a completion list of the file name goes
// with its dialog, and the next key reaches the editor.
#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>

#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

TEST_F(DesktopTest, AFileNameCompletionClosesWithItsDialog) {
  write("alpha.rtf", "{\\rtf1 a}");
  write("alpine.rtf", "{\\rtf1 b}");
  QPointer<QWidget> popup;
  DialogAnswers answers;
  answers.then([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    ASSERT_TRUE(d);
    d->setDirectory(dir.path());
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    name->clear();
    ASSERT_TRUE(waitUntil([&] { return d->isActiveWindow() && name->hasFocus(); }));
    pressKeys("a");
    pressKeys("l");
    waitUntil([&] { return name->completer() && name->completer()->popup()->isVisible(); });
    if (name->completer()) popup = name->completer()->popup();
    d->reject();
  });
  window->FileOpenCmd->trigger();
  ASSERT_TRUE(popup) << "no completion list was shown";
  EXPECT_TRUE(waitUntil([&] { return !popup->isVisible(); }, 3000));
  waitForActiveEditor();
  pressKeys("z");
  EXPECT_TRUE(waitUntil([&] { return window->Editor->toPlainText() == "z"; }));
}
