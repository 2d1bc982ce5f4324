// The interface in the learner's language: Simplified Chinese where the system
// language is Chinese as used in China, English (the texts as written) elsewhere.
#pragma once

class QCoreApplication;
class QLocale;

namespace tavelin {

bool isChineseAsUsedInChina(const QLocale& locale);

// Loads the program's translation and Qt's own (standard dialogs) for `locale`.
// Returns whether a translation of the program's texts was installed.
bool installTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace tavelin
