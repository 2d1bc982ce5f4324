#include "app/document/cbt_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextFormat>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Measured large, where Qt's rounding of an advance (to 1/64 pixel) is far
// below what a row of columns could show.
constexpr int kMeasuringSize = 256;
// How far an advance may be from a whole number of letters: a row of a hundred
// columns then drifts by a tenth of a letter at most.
constexpr qreal kTolerance = 0.001;

QFont measuringFont(const QString& family) {
  QFont font(family);
  font.setPixelSize(kMeasuringSize);
  return font;
}

bool sameWidth(const QFontMetricsF& metrics, qreal width, qreal columns) {
  const qreal letter = metrics.horizontalAdvance(QChar('M'));
  return letter > 0 && std::abs(width - columns * letter) <= kTolerance * columns * letter;
}

// Fixed pitch by the advances of its letters, whatever the face says of itself
// (fontconfig calls some monospaced faces proportional, and the other way round).
bool hasFixedPitchLetters(const QString& family) {
  const QFont font = measuringFont(family);
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  const QFontMetricsF metrics(font);
  for (QChar c : {QChar('M'), QChar('i'), QChar('W'), QChar('l'), QChar(' ')})
    if (!metrics.inFont(c) || !sameWidth(metrics, metrics.horizontalAdvance(c), 1)) return false;
  return true;
}

bool hasTwoColumnWideCharacters(const QString& family) {
  if (!hasFixedPitchLetters(family)) return false;
  const QFontMetricsF metrics(measuringFont(family));
  return metrics.inFontUcs4(kWideProbe) && sameWidth(metrics, metrics.horizontalAdvance(QString::fromUcs4(&kWideProbe, 1)), 2);
}

}  // namespace

QString cbtStandIn(const QStringList& families) {
  QStringList candidates;
  for (const QString& f : families)
    if (coversEastAsia(f)) candidates << f;
  // Faces that call themselves monospaced are measured first; Chinese first of all,
  // the editor's own character set, in the Simplified Chinese variant of a face
  // that comes in several ("... SC" beside "... TC", "... HK", "... JP").
  const auto rank = [](const QString& f) {
    const bool chinese = QFontDatabase::writingSystems(f).contains(QFontDatabase::SimplifiedChinese);
    const bool mono = f.contains(QStringLiteral("Mono"), Qt::CaseInsensitive);
    const bool simplified = f.endsWith(QStringLiteral(" SC")) || f.contains(QStringLiteral(" SC "));
    return (chinese ? 0 : 4) + (mono ? 0 : 2) + (simplified ? 0 : 1);
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const QString& a, const QString& b) { return rank(a) < rank(b); });
  for (const QString& f : candidates)
    if (hasTwoColumnWideCharacters(f)) return f;
  // The system's fixed-pitch face, when its letters are; else the first installed face whose letters are.
  const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  if (hasFixedPitchLetters(system)) return system;
  for (const QString& f : QFontDatabase::families())
    if (hasFixedPitchLetters(f)) return f;
  return system;
}

void showCbtInFixedPitch() {
  const QString cbt = QString::fromLatin1(kCbtFace);
  const QStringList families = QFontDatabase::families();
  if (families.contains(cbt, Qt::CaseInsensitive) || !QFont::substitutes(cbt).isEmpty()) return;
  QFont::insertSubstitution(cbt, cbtStandIn(families));
}

namespace {

bool namesCbt(const QStringList& families) {
  return std::any_of(families.begin(), families.end(),
                     [](const QString& f) { return f.compare(QLatin1String(kCbtFace), Qt::CaseInsensitive) == 0; });
}

// Chooses the stand-in if a format of `document` from the `from`th on names
// "CBT"; the count of formats looked at (a document only adds formats).
qsizetype lookForCbt(const QTextDocument& document, qsizetype from) {
  const QList<QTextFormat> formats = document.allFormats();
  for (qsizetype i = from; i < formats.size(); ++i)
    if (formats[i].isCharFormat() && namesCbt(formats[i].toCharFormat().font().families())) {
      showCbtInFixedPitch();
      break;
    }
  return formats.size();
}

}  // namespace

void showCbtInFixedPitchWhenUsed(QTextDocument& document) {
  static const char* const kWatched = "tavelinCbtWatched";
  if (document.property(kWatched).toBool()) return;
  document.setProperty(kWatched, true);
  auto seen = std::make_shared<qsizetype>(lookForCbt(document, 0));
  // Qt tells of a change before its layout sees it.
  QObject::connect(&document, &QTextDocument::contentsChange, &document,
                   [&document, seen] { *seen = lookForCbt(document, *seen); });
}

}  // namespace tavelin
