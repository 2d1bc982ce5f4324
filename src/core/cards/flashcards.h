// Flashcards of the learner's words in the plain-text import format that Anki
// reads: UTF-8, header lines, then one note a line with tab-separated fields
// (word, meaning as simple HTML, pronunciation, tags). A field that holds a
// tab, a line end or a double quote is written in double quotes, its quotes
// doubled, as the format's CSV rules say.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/definitions/wordnet.h"
#include "core/model/rich_text.h"
#include "core/sheets/word_marks.h"

namespace tavelin {

struct Flashcard {
  std::string word;         // UTF-8, as in the document
  std::string meaningHtml;  // "" for a word without an entry
  std::string pronunciation;
  WordMark mark = WordMark::Unmarked;
};

// The header lines every file starts with, each ended by '\n'.
inline constexpr const char* kFlashcardHeader =
    "#separator:tab\n#html:true\n#columns:Word\tMeaning\tPronunciation\tTags\n#tags column:4\n";

// The meaning as the card's back shows it: each part of speech (with its base
// form when that is not the word), its senses numbered, one example each.
std::string flashcardMeaningHtml(const WordDefinition& definition);

// Text with &, <, > and " written as HTML character references.
std::string htmlEscaped(std::string_view text);

// The whole file: the header, then one line per card.
std::string flashcardFileText(const std::vector<Flashcard>& cards);

using Pronunciation = std::function<std::string(std::string_view word)>;

// A card for each word of `marks`, the first of words spelled alike only, in document order.
std::vector<Flashcard> flashcardsOf(const Document& document, const std::vector<WordMark>& marks,
                                    const Dictionary& dictionary, const Pronunciation& pronounce);

}  // namespace tavelin
