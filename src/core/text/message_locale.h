// The language of messages as the C library and Qt read it from the
// environment, for programs that show their texts without Qt.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tavelin {

// The locale that messages follow: the first set of LC_ALL, LC_MESSAGES and
// LANG; LANGUAGE's first choice instead where it names another language or
// says more (a territory, a script), unless the locale is C or POSIX.
// `variable` gives a variable's value, or null when it is not set.
std::string messageLocale(const std::function<const char*(const char*)>& variable);

// Whether a locale name ("zh_CN.UTF-8", "zh-Hans-CN", "zh") is Chinese as used
// in China, as Qt's locale of that name is: Simplified Chinese, the territory
// China or none.
bool localeIsChineseAsUsedInChina(std::string_view locale);

}  // namespace tavelin
