// Screen readers get a name and a description for the editor and for the
// tool-bar controls that show only a picture, an arrow or a value.
#include <QAccessible>
#include <QComboBox>

#include "window_fixture.h"

namespace tavelin::testing {
namespace {

struct AccessibleRow {
  const char* objectName;
  QAccessible::Role role;
  const char* name;
  const char* description;
};

const AccessibleRow kRows[] = {
    {"Editor", QAccessible::EditableText, "Document",
     "The document's text. Double-click a word to mark it: black, silver, blue, black again."},
    {"FontName", QAccessible::ComboBox, "Font Name", "Select font name"},
    {"FontSize", QAccessible::EditableText, "Font Size", "Select font size, in points"},
    {"UpDown1Up", QAccessible::Button, "Larger Font Size", "Make the font size one point larger"},
    {"UpDown1Down", QAccessible::Button, "Smaller Font Size", "Make the font size one point smaller"},
    // The box shows "clBlack" and says the colour as a word.
    {"ColorBox", QAccessible::ComboBox, "Font Color", "Select font color: Black"},
};

// What a screen reader announces as the control's name: the label that names
// it, where there is one (Qt on Linux reports a combo box's entry as its own
// name), else its own name.
QString announcedName(QAccessibleInterface* face) {
  const auto labels = face->relations(QAccessible::Label);
  return labels.isEmpty() ? face->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
}

TEST_F(WindowTest, ControlsHaveAccessibleNamesAndDescriptions) {
  for (const AccessibleRow& row : kRows) {
    auto* widget = window->findChild<QWidget*>(row.objectName);
    ASSERT_TRUE(widget) << row.objectName;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_TRUE(face) << row.objectName;
    EXPECT_EQ(face->role(), row.role) << row.objectName;
    EXPECT_EQ(announcedName(face), row.name) << row.objectName;
    EXPECT_EQ(face->text(QAccessible::Description), row.description) << row.objectName;
  }
}

// The colour box keeps its shown names and says each colour, the one it shows and those of its list.
TEST_F(WindowTest, TheColorBoxSaysItsColorAsAWord) {
  auto* box = window->findChild<QComboBox*>("ColorBox");
  ASSERT_TRUE(box);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
  const struct {
    const char* shown;
    const char* said;
  } kCases[] = {{"clNavy", "Navy"}, {"clFuchsia", "Fuchsia"}, {"clSilver", "Silver"}, {"clBlack", "Black"}};
  for (const auto& c : kCases) {
    box->setCurrentIndex(box->findText(c.shown));
    EXPECT_EQ(box->currentText(), c.shown);
    EXPECT_EQ(face->text(QAccessible::Description), QString("Select font color: ") + c.said) << c.shown;
    EXPECT_EQ(box->itemData(box->currentIndex(), Qt::AccessibleTextRole).toString(), c.said) << c.shown;
  }
  // A selection in several colours shows none, and the box says no colour.
  box->setCurrentIndex(-1);
  EXPECT_EQ(face->text(QAccessible::Description), "Select font color");
}

// The labels that name the combo boxes are for assistive tools only.
TEST_F(WindowTest, NamingLabelsStayHidden) {
  for (const char* name : {"FontName", "ColorBox"}) {
    auto* box = window->findChild<QComboBox*>(name);
    ASSERT_TRUE(box) << name;
    EXPECT_TRUE(box->isVisible()) << name;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box);
    for (const auto& [label, relation] : face->relations(QAccessible::Label))
      EXPECT_TRUE(label->state().invisible) << name;
  }
}

// The font name box is typed into: its line has the keyboard focus, and that is
// what a screen reader announces.
TEST_F(WindowTest, FontNameLineIsNamedLikeItsBox) {
  auto* box = window->findChild<QComboBox*>("FontName");
  ASSERT_TRUE(box && box->lineEdit());
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box->lineEdit());
  ASSERT_TRUE(face);
  EXPECT_EQ(face->text(QAccessible::Name), "Font Name");
  EXPECT_EQ(face->text(QAccessible::Description), "Select font name");
}

}  // namespace
}  // namespace tavelin::testing
