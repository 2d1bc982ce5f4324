// The interface in the learner's language: Simplified Chinese where the system
// language is Chinese as used in China, English (the texts as written) elsewhere.
#pragma once

#include <QCoreApplication>

class QLocale;

namespace tavelin {

// The program's texts share one translation context: Texts::tr("...") gives
// the translation, or the English text itself where none is installed; tables
// of texts mark theirs with QT_TRANSLATE_NOOP("Tavelin", "...").
class Texts {
  Q_DECLARE_TR_FUNCTIONS(Tavelin)
};

bool isChineseAsUsedInChina(const QLocale& locale);

// Loads the program's translation and Qt's own (standard dialogs) for `locale`.
// Returns whether a translation of the program's texts was installed.
bool installTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace tavelin
