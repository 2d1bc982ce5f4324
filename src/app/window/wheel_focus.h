// Tool-bar boxes take the mouse wheel only while they have the focus: a wheel
// turned to scroll past them must not change the selected text's face or colour.
#pragma once

class QWidget;

namespace tavelin {

void takeWheelOnlyWithFocus(QWidget* box);

}  // namespace tavelin
