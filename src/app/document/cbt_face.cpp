#include "app/document/cbt_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace tavelin {

namespace {

constexpr char32_t kWideProbe = U'\u4E2D';

bool coversEastAsia(const QString& family) {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  for (QFontDatabase::WritingSystem s : {QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese,
                                         QFontDatabase::Japanese, QFontDatabase::Korean})
    if (systems.contains(s)) return true;
  return false;
}

// Qt calls fixed-pitch only faces of one width; faces whose wide characters
// take two widths are told by measuring.
bool hasTwoColumnWideCharacters(const QString& family) {
  QFont font(family);
  font.setPixelSize(64);
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  const QFontMetricsF metrics(font);
  if (!metrics.inFontUcs4(kWideProbe) || !metrics.inFont(QChar('M')) || !metrics.inFont(QChar('i'))) return false;
  const qreal letter = metrics.horizontalAdvance(QChar('M'));
  const auto same = [letter](qreal width, qreal columns) { return std::abs(width - columns * letter) < 0.01 * letter; };
  return letter > 0 && same(metrics.horizontalAdvance(QChar('i')), 1) && same(metrics.horizontalAdvance(QChar(' ')), 1) &&
         same(metrics.horizontalAdvance(QString::fromUcs4(&kWideProbe, 1)), 2);
}

}  // namespace

QString cbtStandIn(const QStringList& families) {
  QStringList candidates;
  for (const QString& f : families)
    if (coversEastAsia(f)) candidates << f;
  // Faces that call themselves monospaced are measured first; Chinese first of all,
  // the editor's own character set.
  const auto rank = [](const QString& f) {
    const bool chinese = QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese);
    const bool mono = f.contains(QStringLiteral("Mono"), Qt::CaseInsensitive);
    return (chinese ? 0 : 2) + (mono ? 0 : 1);
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
  for (const QString& f : candidates)
    if (hasTwoColumnWideCharacters(f)) return f;
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

void showCbtInFixedPitch() {
  const QString cbt = QString::fromLatin1(kCbtFace);
  const QStringList families = QFontDatabase::families();
  if (families.contains(cbt, Qt::CaseInsensitive) || !QFont::substitutes(cbt).isEmpty()) return;
  QFont::insertSubstitution(cbt, cbtStandIn(families));
}

}  // namespace tavelin
