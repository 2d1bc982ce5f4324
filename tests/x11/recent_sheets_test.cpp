// File > Recent Sheets with real keys: a recent sheet reopens after the save
// question, as Open does.
#include "app/files/recent_sheets.h"
#include "desktop.h"

using namespace tavelin;
using namespace tavelin::testing;

TEST_F(DesktopTest, ARecentSheetReopensWithTheSaveQuestionFirst) {
  window->Recent->clear();
  const QString first = write("first.rtf", "{\\rtf1 first sheet}");
  const QString second = write("second.rtf", "{\\rtf1 second sheet}");
  window->OpenDocument(first);
  window->OpenDocument(second);
  waitForActiveEditor();
  // Typing makes the second sheet modified; without a change there would be nothing to ask about.
  pressKeys("x");
  ASSERT_TRUE(waitUntil([&] { return window->Editor->Modified(); }));
  // The answer is prepared before the keys, because the question comes up while events are being
  // handled.
  DialogAnswers answers;
  answers.press("&No");
  pressKeys("alt+f");
  pressKeys("r");
  // The list was cleared, then first.rtf and second.rtf were opened: the latest stands first, so 2
  // is first.rtf.
  pressKeys("2");
  EXPECT_TRUE(waitUntil([&] { return window->DocumentName() == first; }));
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, "Save changes to " + second + "?");
  EXPECT_EQ(paragraphs().value(0), "first sheet");
  EXPECT_EQ(window->Recent->files().value(0), first);
}
