#include "app/document/font_names.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <algorithm>

namespace tavelin {

namespace {

// The style names Qt makes up for a style that has none, by weight and slant.
QStringList madeUpStyleNames() {
  QStringList names;
  for (QFont::Style style : {QFont::StyleNormal, QFont::StyleItalic, QFont::StyleOblique}) {
    QFont font;
    font.setStyle(style);
    names << QFontDatabase::styleString(font);
  }
  return names;
}

// A family that Qt reads from a face file is known by its own name. Qt adds
// generic families of its own ("Sans Serif", "Monospace"), faces without a file
// whose styles bear only made-up names, which stand for another family: only
// those can be aliases. Telling which family a name stands for loads its face,
// so the others are not asked.
bool mayStandForAnother(const QString& family, const QStringList& madeUp) {
  const QStringList styles = QFontDatabase::styles(family);
  return std::all_of(styles.begin(), styles.end(), [&](const QString& s) { return madeUp.contains(s); });
}

}  // namespace

QString withoutFoundry(const QString& family) {
  if (!family.endsWith(QChar(']'))) return family;
  const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
  return open > 0 ? family.left(open) : family;
}

QString realFamily(const QFont& font) { return withoutFoundry(QFontInfo(font).family()); }

QString ownFamilyName(const QString& family) { return realFamily(QFont(withoutFoundry(family))); }

QStringList fontFamilyNames() {
  QStringList names;
  QSet<QString> seen, askable;
  const QStringList madeUp = madeUpStyleNames();
  for (const QString& family : QFontDatabase::families()) {
    const QString name = withoutFoundry(family);
    if (!seen.contains(name)) {
      seen.insert(name);
      names << name;
    }
    if (mayStandForAnother(family, madeUp)) askable.insert(name);
  }
  names.removeIf([&seen, &askable](const QString& name) {
    if (!askable.contains(name)) return false;
    const QString real = ownFamilyName(name);
    return real != name && seen.contains(real);
  });
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

}  // namespace tavelin
