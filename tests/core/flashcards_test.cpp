// Flashcards read back by the rules of the import format: header lines that
// start with '#', then one note a line, fields split at tabs, a field in
// double quotes running to its closing quote (doubled quotes inside), and
// HTML character references in the fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/cards/flashcards.h"
#include "core/model/rich_text.h"

using namespace tavelin;

namespace {

struct ReadFile {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> notes;
};

// Splits the text by its own small state machine, so the test does not lean on the code that wrote
// it. A tab or line end closes the field, and a line end also closes the note.
ReadFile readFormat(const std::string& text) {
  ReadFile out;
  std::size_t i = 0;
  while (i < text.size() && text[i] == '#') {
    const std::size_t end = text.find('\n', i);
    out.header.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  std::vector<std::string> note;
  std::string field;
  while (i < text.size()) {
    // A quote opens a quoted field only while the field is still empty; anywhere else it is an
    // ordinary character. Tabs and line ends inside the quotes are added as text and split
    // nothing.
    if (text[i] == '"' && field.empty()) {
      for (++i; i < text.size(); ++i) {
        // Of a doubled quote only the second is added, and the loop's own step then passes it:
        // "a""b" in the file reads as a"b.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
        else if (text[i] == '"') break;
        else field += text[i];
      }
      // Steps over the closing quote without storing the field; the tab or line end that follows
      // stores it.
      ++i;
      continue;
    }
    if (text[i] == '\t' || text[i] == '\n') {
      note.push_back(field);
      field.clear();
      // A moved-from vector has no promised content, so clear() makes sure the next note starts
      // empty.
      if (text[i] == '\n') out.notes.push_back(std::move(note)), note.clear();
    } else {
      field += text[i];
    }
    ++i;
  }
  EXPECT_TRUE(field.empty() && note.empty()) << "the last note has no line end";
  return out;
}

// Goes through the text once and never reads its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<".
std::string unescaped(std::string s) {
  const std::pair<const char*, const char*> refs[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    for (const auto& [ref, c] : refs)
      if (s.compare(i, std::strlen(ref), ref) == 0) {
        out += c;
        i += std::strlen(ref);
        replaced = true;
        break;
      }
    if (!replaced) out += s[i++];
  }
  return out;
}

// Senses whose texts hold what the format and HTML must escape.
class FakeDictionary : public Dictionary {
 public:
  // Words other than "ran" and "walk" come back before the status is set to Found. "ran" has
  // another word as its base form and "walk" has itself, which gives the base form test both
  // cases.
  WordDefinition lookUp(std::string_view word) const override {
    WordDefinition d;
    d.word = std::string(word);
    if (word != "ran" && word != "walk") return d;
    d.status = LookupStatus::Found;
    d.baseForm = word == "ran" ? "run" : std::string(word);
    d.parts.push_back({"verb", d.baseForm,
                       {{"a <b>tab\there & \"quoted\"", {"first\nexample", "second example"}, {}},
                        {"plain sense", {}, {}}}});
    return d;
  }
};

// Builds one paragraph with a run for each pair. The colour carries the mark: the expected tags
// below show black as unmarked, silver as known and blue as well-known.
Document documentOf(const std::vector<std::pair<std::string, ColorRef>>& runs) {
  DocumentBuilder doc;
  for (const auto& [text, color] : runs) {
    CharFormat f;
    f.color = TextColor::fromRef(color);
    doc.run(std::string(text), f);
  }
  doc.endParagraph(Alignment::Left);
  return doc.take();
}

TEST(Flashcards, ReadBackByTheFormatsRulesGiveTheWordsMeaningsAndTags) {
  // Five runs give four notes: "001" is no word, the second "ran" adds no second card, and the red
  // word has none of the three marks asked for.
  const Document doc = documentOf({{"001 ran don't ", clBlack},
                                   {"gibberish ", clSilver},
                                   {"ran ", clBlack},
                                   {"Zo\xC3\xAB ", clBlue},
                                   {"red ", rgbColor(255, 0, 0)}});
  const auto ipa = [](std::string_view w) { return w == "ran" ? std::string("\xC9\xB9\xCB\x88\xC3\xA6n") : std::string(); };
  const std::string text = flashcardFileText(
      flashcardsOf(doc, {WordMark::Unmarked, WordMark::Known, WordMark::WellKnown}, FakeDictionary(), ipa));
  const ReadFile read = readFormat(text);
  EXPECT_EQ(read.header, (std::vector<std::string>{"#separator:tab", "#html:true",
                                                   "#columns:Word\tMeaning\tPronunciation\tTags", "#tags column:4"}));
  // Written as it looks after unescaped(), where the card's own tags and the dictionary's "<b>"
  // look alike. That is why the raw text is searched for "<b>" at the end.
  const std::string meaning = "<div><i>verb</i> (run)<ol><li>a <b>tab\there & \"quoted\"<br><i>first\nexample</i></li>"
                              "<li>plain sense</li></ol></div>";
  const std::vector<std::vector<std::string>> notes{
      {"ran", meaning, "\xC9\xB9\xCB\x88\xC3\xA6n", "tavelin unmarked"},
      {"don't", "", "", "tavelin unmarked"},  // no entry: an empty meaning
      {"gibberish", "", "", "tavelin known"},
      {"Zo\xC3\xAB", "", "", "tavelin well-known"},
  };
  ASSERT_EQ(read.notes.size(), notes.size()) << text;
  for (std::size_t n = 0; n < notes.size(); ++n) {
    // Empty fields must still be present, so a word without an entry also has four.
    ASSERT_EQ(read.notes[n].size(), 4u) << n;
    std::vector<std::string> fields;
    for (const std::string& f : read.notes[n]) fields.push_back(unescaped(f));
    EXPECT_EQ(fields, notes[n]) << n;
  }
  // The dictionary's own text stays text: no tag of its own reaches the card.
  EXPECT_EQ(text.find("<b>"), std::string::npos);
}

TEST(Flashcards, MeaningNamesTheBaseFormOnlyWhenItIsAnotherWord) {
  FakeDictionary d;
  EXPECT_EQ(flashcardMeaningHtml(d.lookUp("walk")).find("(walk)"), std::string::npos);
  EXPECT_NE(flashcardMeaningHtml(d.lookUp("ran")).find("<i>verb</i> (run)"), std::string::npos);
  EXPECT_EQ(flashcardMeaningHtml(d.lookUp("gibberish")), "");
}

}  // namespace
