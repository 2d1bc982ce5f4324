// The typefaces that the font-name box offers, and the real family behind a font.
#pragma once

#include <QFont>
#include <QStringList>

namespace tavelin {

// A family name without the foundry that Qt appends when several foundries
// make a family of that name: "C059 [UKWN]" is "C059".
QString withoutFoundry(const QString& family);

// The family that `font` resolves to on this system, by its own name: the
// platform's "Sans Serif" is an alias, "DejaVu Sans" for instance.
QString realFamily(const QFont& font);

// The name of the family that `family`, as Qt names it, stands for.
QString ownFamilyName(const QString& family);

// Every installed family once, by its own name, sorted without regard to case.
// Aliases of a family in the list are left out.
QStringList fontFamilyNames();

}  // namespace tavelin
