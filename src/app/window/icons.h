// The program's pictures, drawn at run time so that they stay sharp at every
// device pixel ratio: the tool-bar and menu pictures, the program icon and the
// icon of the sibling product Oskavel.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace tavelin {

// The number of tool-bar pictures; index 0 to ToolbarImageCount - 1.
inline constexpr int ToolbarImageCount = 15;

// The 16 x 16 picture of ToolbarImages' index (0 blank page, 1 opening folder,
// 2 floppy disk, 3 printer, 4 undo arrow, 5 scissors, 6 two pages, 7 clipboard,
// 8 bold B, 9 italic I, 10 underlined U, 11 to 13 lines aligned left, centred,
// right, 14 a page with a red PDF label), with pixmaps for 1x and 2x screens. An index out of range gives a null icon.
QIcon toolbarIcon(int index);

// The black pistol in a light rim (visible on dark panels too), at 16 x 16
// and 32 x 32 (each also at 2x).
QIcon programIcon();

// Paints the black pistol into the square of `size` units at the painter's
// origin; the installed icons are drawn by this too.
void paintProgramIcon(QPainter& p, qreal size);

// Oskavel's 32 x 32 icon, at the screen's device pixel ratio.
QPixmap oskavelPixmap();

}  // namespace tavelin
