#include "app/document/font_names.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>
#include <algorithm>

namespace tavelin {

QString withoutFoundry(const QString& family) {
  if (!family.endsWith(QChar(']'))) return family;
  const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
  return open > 0 ? family.left(open) : family;
}

QString realFamily(const QFont& font) { return withoutFoundry(QFontInfo(font).family()); }

QString ownFamilyName(const QString& family) { return realFamily(QFont(withoutFoundry(family))); }

QStringList fontFamilyNames() {
  QStringList names;
  QSet<QString> seen;
  for (const QString& family : QFontDatabase::families()) {
    const QString name = withoutFoundry(family);
    if (!seen.contains(name)) {
      seen.insert(name);
      names << name;
    }
  }
  names.removeIf([&seen](const QString& name) {
    const QString real = ownFamilyName(name);
    return real != name && seen.contains(real);
  });
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

}  // namespace tavelin
