// The face "CBT" on systems that have no font of that name: the sheet pads its
// words with blanks to columns of 20, which line up only in a fixed-pitch face.
#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

namespace tavelin {

inline const char* const kCbtFace = "CBT";

// The face that shows text set in "CBT": the first of `families` that covers
// Chinese, Japanese or Korean with fixed-pitch letters and wide characters of
// two letters' width (so that a wide character fills its two columns), else the
// system's fixed-pitch face. Fixed pitch is told by the letters' advances, equal
// to a thousandth of a letter, not by what the face says of itself.
QString cbtStandIn(const QStringList& families);

// Where no installed family is named "CBT", text in that face shows in
// cbtStandIn of the installed families. The documents keep the name "CBT".
void showCbtInFixedPitch();

// showCbtInFixedPitch as soon as `document` holds text in "CBT" (in any letter
// case, as faces are looked up), now or after a change, before its layout sees
// that text: the stand-in is chosen by measuring faces, which loads them, so a
// window that shows no such text never does. Once for each document.
void showCbtInFixedPitchWhenUsed(QTextDocument& document);

}  // namespace tavelin
