// Which locale messages follow, read from the environment as the C library
// and Qt read it, and which locale names are Chinese as used in China.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/text/message_locale.h"

namespace {

using Environment = std::map<std::string, std::string>;

std::string localeOf(const Environment& environment) {
  return tavelin::messageLocale([&](const char* name) -> const char* {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  });
}

TEST(MessageLocale, TheFirstSetOfLcAllLcMessagesAndLangThenLanguage) {
  struct Case {
    Environment environment;
    std::string locale;
  };
  const Case cases[] = {
      {{}, ""},
      {{{"LANG", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
      {{{"LANG", "C"}, {"LC_MESSAGES", "zh_CN.UTF-8"}}, "zh_CN.UTF-8"},
      {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "C"}}, "C"},
      {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      // Set but empty counts as not set.
      {{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", ""}}, "zh_CN.UTF-8"},
      // LANGUAGE's first choice wins where it names another language or says more...
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en"}}, "zh_CN"},
      {{{"LANG", "zh"}, {"LANGUAGE", "zh_TW"}}, "zh_TW"},
      {{{"LANG", "zh_CN.UTF-8"}, {"LANGUAGE", "en"}}, "en"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}}, "zh_CN"},
      // ...not where it says less, is empty, or the locale is C or POSIX.
      {{{"LANG", "zh_TW.UTF-8"}, {"LANGUAGE", "zh"}}, "zh_TW.UTF-8"},
      {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":zh_CN"}}, "en_US.UTF-8"},
      {{{"LANG", "C"}, {"LANGUAGE", "zh_CN"}}, "C"},
      {{{"LC_ALL", "POSIX"}, {"LANGUAGE", "zh_CN"}}, "POSIX"},
      {{{"LANGUAGE", "zh_CN"}}, ""},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& [name, value] : c.environment) label += name + "=" + value + " ";
    EXPECT_EQ(localeOf(c.environment), c.locale) << label;
  }
}

TEST(MessageLocale, ChineseAsUsedInChinaIsSimplifiedChineseInChinaOrNowhereNamed) {
  for (const char* name : {"zh_CN", "zh_CN.UTF-8", "zh_CN.GB18030", "zh_CN@pinyin", "zh-Hans-CN", "zh_Hans_CN",
                           "zh_Hans", "zh", "zho_CN", "ZH_cn"})
    EXPECT_TRUE(tavelin::localeIsChineseAsUsedInChina(name)) << name;
  for (const char* name : {"zh_TW.UTF-8", "zh_HK", "zh_SG", "zh_MO", "zh_Hans_SG", "zh_Hant", "zh_Hant_CN",
                           "zh-Hant-TW", "en_US.UTF-8", "en_CN", "ja_JP", "C", "C.UTF-8", "POSIX", ""})
    EXPECT_FALSE(tavelin::localeIsChineseAsUsedInChina(name)) << name;
}

}  // namespace
