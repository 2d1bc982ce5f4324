// Names and descriptions that screen readers announce for the main window's
// editor and the tool-bar controls that show only a picture, an arrow or a
// value.
#pragma once

class QWidget;

namespace tavelin {

// Gives each of the window's controls named Editor, FontName, FontSize,
// UpDown1Up, UpDown1Down and ColorBox its accessible name and description.
void setAccessibleTexts(QWidget* window);

}  // namespace tavelin
