// The Simplified Chinese interface: complete, with every placeholder and
// accelerator of the English text, used only where the system language is
// Chinese as used in China; everywhere else the English texts stay as they are.
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>

#include "app/common/translation.h"
#include "core/text/message_locale.h"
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

// tavelin-sheet, without Qt, tells Chinese as used in China from a locale's name as the window does.
TEST(Translation, TheCommandLineTellsChineseAsUsedInChinaAsTheWindowDoes) {
  for (const char* name : {"zh_CN", "zh_CN.UTF-8", "zh_CN.GB18030", "zh_CN@pinyin", "zh-Hans-CN", "zh_Hans", "zh",
                           "zho_CN", "ZH_cn", "zh_TW.UTF-8", "zh_HK", "zh_SG", "zh_MO", "zh_Hans_SG", "zh_Hant",
                           "zh_Hant_CN", "zh-Hant-TW", "en_US.UTF-8", "en_CN", "ja_JP", "C", "C.UTF-8", "POSIX"})
    EXPECT_EQ(localeIsChineseAsUsedInChina(name), isChineseAsUsedInChina(QLocale(QString::fromLatin1(name)))) << name;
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

// Every menu item is reached by a letter of its own within its menu, in English and in Chinese.
TEST_F(TranslatedWindowTest, EveryMenuItemHasAMnemonicOfItsOwn) {
  for (const bool chinese : {false, true}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    if (chinese) {
      ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::China)));
      makeWindow();
    }
    std::function<void(const QList<QAction*>&)> check = [&](const QList<QAction*>& items) {
      QSet<QKeySequence> letters;
      for (QAction* a : items) {
        if (a->isSeparator() || !a->isVisible()) continue;
        SCOPED_TRACE(a->text().toStdString());
        const QKeySequence letter = QKeySequence::mnemonic(a->text());
        EXPECT_FALSE(letter.isEmpty());
        EXPECT_FALSE(letters.contains(letter));
        letters.insert(letter);
        if (a->menu()) check(a->menu()->actions());
      }
    };
    check(window->menuBar()->actions());
  }
}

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

// A file the system will not read says why in the learner's language too.
TEST_F(TranslatedWindowTest, AFileErrorIsReportedInChinese) {
  ASSERT_TRUE(installTranslations(*qApp, QLocale(QLocale::Chinese, QLocale::China)));
  makeWindow();
  const QString big = path("big.rtf");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize((qint64(256) << 20) + 1));  // past the size a document may have; sparse
  }
  DialogAnswers answers;
  answers.then([](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    box->buttons().first()->click();  // its one button, in Chinese
  });
  guarded(window.get(), [&] { window->OpenDocument(big); });
  ASSERT_EQ(answers.seen().size(), 1u);
  EXPECT_EQ(answers.seen()[0].text, QString::fromUtf8("文件过大."));
}

}  // namespace
