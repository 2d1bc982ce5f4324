/*
 * Picks a locale name from environment variables and tells whether a name means China's Chinese.
 * Both public functions split names with partsOf, which lowercases, so comparisons of parts ignore
 * case, while messageLocale returns the chosen name as it was written. The environment is reached
 * only through the caller's function.
 */
#include "core/text/message_locale.h"

#include <cctype>

namespace tavelin {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A locale name's parts: language[_Script][_TERRITORY][.codeset][@modifier],
// with '-' as well as '_' between them.
struct LocaleParts {
  std::string language;
  std::string script;
  std::string territory;
};

// A four-character part counts as the script only before any territory, and what follows the
// territory is dropped: "zh-Hant_TW.UTF-8" gives zh, hant and tw.
LocaleParts partsOf(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  LocaleParts parts;
  bool first = true;
  while (!name.empty() || first) {
    const std::size_t end = name.find_first_of("_-");
    const std::string part = lower(name.substr(0, end));
    name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
    if (first) parts.language = part;
    else if (part.size() == 4 && parts.script.empty() && parts.territory.empty()) parts.script = part;
    else if (parts.territory.empty()) parts.territory = part;
    first = false;
  }
  return parts;
}

}  // namespace

std::string messageLocale(const std::function<const char*(const char*)>& variable) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = variable(name);
    // A variable set to the empty string counts as unset, so the search goes on.
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (locale.empty() || locale == "C" || locale == "POSIX") return locale;
  const char* list = variable("LANGUAGE");
  const std::string choice = list ? std::string(list).substr(0, std::string(list).find(':')) : std::string();
  if (choice.empty()) return locale;
  const LocaleParts chosen = partsOf(choice);
  const bool saysMore = !chosen.script.empty() || !chosen.territory.empty();
  // With LANG=de_DE, a LANGUAGE of "de:en" keeps de_DE, as "de" adds nothing, while "de_AT" or
  // "fr" replaces it.
  return chosen.language != partsOf(locale).language || saysMore ? choice : locale;
}

bool localeIsChineseAsUsedInChina(std::string_view locale) {
  const LocaleParts parts = partsOf(locale);
  if (parts.language != "zh" && parts.language != "zho") return false;
  // Traditional script is Taiwan's Chinese, whatever territory is named.
  if (parts.script == "hant") return false;
  // Chinese with no territory is, as in Qt, Chinese as used in China.
  return parts.territory.empty() || parts.territory == "cn";
}

}  // namespace tavelin
