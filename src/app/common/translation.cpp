#include "app/common/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tavelin {

bool isChineseAsUsedInChina(const QLocale& locale) {
  return locale.language() == QLocale::Chinese && locale.territory() == QLocale::China;
}

bool installTranslations(QCoreApplication& app, const QLocale& locale) {
  if (!isChineseAsUsedInChina(locale)) return false;
  // Owned by the application, so they live as long as the texts they translate.
  auto* qt = new QTranslator(&app);
  if (qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt);
  auto* own = new QTranslator(&app);
  if (!own->load(QStringLiteral(":/i18n/tavelin_zh_CN.qm"))) return false;
  return QCoreApplication::installTranslator(own);
}

}  // namespace tavelin
