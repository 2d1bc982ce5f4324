/*
 * Looks up an English text by its exact wording in the built-in table when the messages' locale
 * calls for Chinese; the arguments are put in afterwards, in either language. A text without an
 * entry stays English. The locale is determined once and kept.
 */
#include "cli/sheet_texts.h"

#include <cstdlib>
#include <cstring>

#include "core/text/message_locale.h"

namespace tavelin::cli {

namespace {

bool inChinese() {
  static const bool chinese =
      localeIsChineseAsUsedInChina(messageLocale([](const char* name) { return std::getenv(name); }));
  return chinese;
}

const char* translated(const char* english) {
  if (!inChinese()) return english;
  for (const TranslatedText* t = kTranslatedTexts; t->source; ++t)
    if (std::strcmp(t->source, english) == 0) return t->translation;
  return english;
}

}  // namespace

std::string text(const char* english, std::initializer_list<std::string_view> arguments) {
  const std::string_view pattern = translated(english);
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    const std::size_t n = std::size_t(next - '1');
    // %1 gives '1' - '1' = 0, the first argument; a number without an argument stays as written.
    if (pattern[i] == '%' && next >= '1' && next <= '9' && n < arguments.size()) {
      out += arguments.begin()[n];
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace tavelin::cli
