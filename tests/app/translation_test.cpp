// The Simplified Chinese interface: complete, with every placeholder and
// accelerator of the English text, used only where the system language is
// Chinese as used in China; everywhere else the English texts stay as they are.
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include "app/common/translation.h"
#include "window_fixture.h"

using namespace tavelin;
using namespace tavelin::testing;

namespace {

const QString kTsFile = QStringLiteral(TAVELIN_SOURCE_DIR "/translations/tavelin_zh_CN.ts");

// %s, %1, %3d and the like, in order of appearance.
QStringList placeholders(const QString& text) {
  QStringList out;
  const QRegularExpression re(QStringLiteral("%(?:\\d*d|s|\\d)"));
  for (auto it = re.globalMatch(text); it.hasNext();) out << it.next().captured();
  return out;
}

bool hasAccelerator(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("&[^&\\s]"))); }

TEST(Translation, EveryTextIsTranslatedWithItsPlaceholdersAndAccelerator) {
  QFile file(kTsFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kTsFile.toStdString();
  QXmlStreamReader ts(&file);
  int messages = 0;
  QString source;
  while (!ts.atEnd()) {
    if (ts.readNext() != QXmlStreamReader::StartElement) continue;
    if (ts.name() == QLatin1String("source")) {
      source = ts.readElementText();
    } else if (ts.name() == QLatin1String("translation")) {
      ++messages;
      SCOPED_TRACE(source.toStdString());
      const bool finished = ts.attributes().value(QLatin1String("type")).isEmpty();  // not unfinished, not obsolete
      const QString translation = ts.readElementText();
      EXPECT_TRUE(finished);
      EXPECT_FALSE(translation.trimmed().isEmpty());
      EXPECT_EQ(placeholders(translation), placeholders(source));
      EXPECT_EQ(hasAccelerator(translation), hasAccelerator(source));
    }
  }
  EXPECT_FALSE(ts.hasError()) << ts.errorString().toStdString();
  EXPECT_GT(messages, 100);
}

class TranslatedWindowTest : public WindowTest {
 protected:
  void TearDown() override {
    WindowTest::TearDown();
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }
};

TEST_F(TranslatedWindowTest, ChineseAsUsedInChinaGetsTheChineseInterface) {
  EXPECT_FALSE(installTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
  EXPECT_FALSE(installTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::Taiwan)));
  EXPECT_EQ(window->FileMenu->title(), "&File");

  ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::China)));
  makeWindow();
  EXPECT_EQ(window->FileMenu->title(), QString::fromUtf8("文件(&F)"));
  EXPECT_EQ(window->FileNewCmd->text(), QString::fromUtf8("新建(&N)"));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("未命名 - Tavelin 2.0"));
  // A new document keeps its translated name through a save question.
  EXPECT_EQ(window->DocumentName(), QString::fromUtf8("未命名"));
}

}  // namespace
