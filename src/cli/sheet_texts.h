// tavelin-sheet's texts in the user's language: Simplified Chinese where the
// messages' locale is Chinese as used in China, else the English texts as
// written. The texts are marked QT_TRANSLATE_NOOP("tavelin-sheet", ...) and
// translated in translations/*.ts with the window's; the build makes a table
// of them for this program, which runs without Qt.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/text/translatable.h"

namespace tavelin::cli {

struct TranslatedText {
  const char* source;
  const char* translation;
};

// The table made from the .ts file, ended by a null source.
extern const TranslatedText kTranslatedTexts[];

// The text in the user's language, with %1, %2... replaced by the arguments.
std::string text(const char* english, std::initializer_list<std::string_view> arguments = {});

}  // namespace tavelin::cli
