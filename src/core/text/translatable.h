// Marks a text for translation where no Qt is: lupdate reads the mark and keeps
// the text in translations/*.ts, and the code keeps the English text itself.
// Spelled as Qt spells it, so that a file with Qt's headers sees the same macro.
#pragma once

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
