/*
 * Turns a document's words into flashcards and writes the cards as one text for import. Words are
 * chosen by their mark, looked up in the dictionary and given a pronunciation; the meaning becomes
 * HTML at that point. The writer escapes the plain fields for HTML first and quotes them for the
 * file format second.
 */
#include "core/cards/flashcards.h"

#include <algorithm>
#include <unordered_set>

namespace tavelin {

std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string flashcardMeaningHtml(const WordDefinition& definition) {
  if (definition.status != LookupStatus::Found) return {};
  std::string html;
  for (const WordPart& part : definition.parts) {
    html += "<div><i>" + htmlEscaped(part.partOfSpeech) + "</i>";
    // When "storms" is found under the lemma "storm", the heading goes on with "(storm)".
    if (part.lemma != definition.word) html += " (" + htmlEscaped(part.lemma) + ")";
    html += "<ol>";
    for (const WordSense& sense : part.senses) {
      html += "<li>" + htmlEscaped(sense.gloss);
      if (!sense.examples.empty()) html += "<br><i>" + htmlEscaped(sense.examples.front()) + "</i>";
      html += "</li>";
    }
    html += "</ol></div>";
  }
  return html;
}

namespace {

// A field as the format holds it: in quotes when it holds a tab, a line end or a quote.
std::string field(std::string_view text) {
  if (text.find_first_of("\t\r\n\"") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    // Doubles a quote inside the field: a"b is written as "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string flashcardFileText(const std::vector<Flashcard>& cards) {
  std::string out = kFlashcardHeader;
  for (const Flashcard& card : cards) {
    // The meaning is HTML already; escaping it again would show its tags as text.
    out += field(htmlEscaped(card.word)) + '\t' + field(card.meaningHtml) + '\t' +
           field(htmlEscaped(card.pronunciation)) + '\t' + field(std::string("tavelin ") + markName(card.mark)) + '\n';
  }
  return out;
}

std::vector<Flashcard> flashcardsOf(const Document& document, const std::vector<WordMark>& marks,
                                    const Dictionary& dictionary, const Pronunciation& pronounce) {
  std::vector<Flashcard> cards;
  std::unordered_set<std::string> seen;
  for (const Paragraph& p : document.paragraphs) {
    for (MarkedWord& w : paragraphWords(p)) {
      // The mark is tested first, so a word in an unwanted mark is not recorded as seen. If
      // "storm" comes first unmarked and later known, asking for known words still gives it a
      // card.
      if (std::find(marks.begin(), marks.end(), w.mark) == marks.end() || !seen.insert(w.text).second) continue;
      Flashcard card;
      card.meaningHtml = flashcardMeaningHtml(dictionary.lookUp(w.text));
      if (pronounce) card.pronunciation = pronounce(w.text);
      // Moved only now, because the lookup and the pronunciation above still read w.text.
      card.word = std::move(w.text);
      card.mark = w.mark;
      cards.push_back(std::move(card));
    }
  }
  return cards;
}

}  // namespace tavelin
