// Edit > Find with real keys: Ctrl+F, typing, and Esc back to the editor, which
// keeps the window on screen.
#include <QLineEdit>
#include <QTextBlock>

#include "app/panels/find_bar.h"
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

TEST_F(DesktopTest, CtrlFFindsAWordThreeRowsDownAndEscReturnsToTheEditor) {
  QByteArray words;
  for (int i = 0; i < 12; ++i) words += "word" + QByteArray::number(i) + "\n";
  words += "zealot\n";
  openWordList(write("words.txt", words));
  waitForActiveEditor();
  window->Editor->SetSelection(0, 0);
  ASSERT_TRUE(pressKeysFor("ctrl+f", window->EditFindCmd));
  ASSERT_TRUE(waitUntil([&] { return window->FindBar->TextBox->hasFocus(); }));
  for (const char* key : {"z", "e", "a", "l"}) pressKeys(key);
  const QTextBlock fourth = window->Editor->document()->findBlockByNumber(3);
  ASSERT_TRUE(waitUntil([&] { return window->Editor->SelectedText() == "zeal"; }));
  EXPECT_EQ(window->Editor->SelectionStart(), fourth.position() + fourth.text().indexOf("zealot"));
  pressKeys("Escape");
  EXPECT_TRUE(waitUntil([&] { return !window->FindBar->isVisible(); }));
  waitForActiveEditor();
  // The Esc's release reached no editor: the window stays as it was.
  QTest::qWait(300);
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(waitForWmState({.maximized = true}));
}
