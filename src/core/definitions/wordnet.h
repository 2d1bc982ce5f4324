// Definitions of English words from a WordNet 3.0 database (the wndb file
// format: sorted index files searched by binary search, data files read at
// an offset, exception lists for irregular forms). The database is outside
// input: a damaged or truncated file gives no entry, never a crash or a hang.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

struct WordSense {
  std::string gloss;                  // the definition
  std::vector<std::string> examples;  // example sentences, without their quotes
  std::vector<std::string> synonyms;  // the other words of the sense, in the database's order
};

struct WordPart {
  std::string partOfSpeech;  // "noun", "verb", "adjective" or "adverb"
  std::string lemma;         // the base form under which this part was found, blanks for '_'
  std::vector<WordSense> senses;
};

enum class LookupStatus { Found, NoEntry, NotInstalled };

struct WordDefinition {
  LookupStatus status = LookupStatus::NoEntry;
  std::string word;      // as asked
  std::string baseForm;  // the first part's lemma, or "" when nothing was found
  // Every base form's parts of speech, those of one base form together: the
  // word as spelled first, then its other base forms and spellings.
  std::vector<WordPart> parts;
};

// Anything that looks words up; the panel and the command line take one, tests give their own.
class Dictionary {
 public:
  virtual ~Dictionary() = default;
  // Safe to call from several threads at once.
  virtual WordDefinition lookUp(std::string_view word) const = 0;
};

// Where the system keeps WordNet: $WNSEARCHDIR when set, else Debian's folder.
std::string defaultWordNetFolder();

// The Debian package that holds the database, for the not-installed message.
inline constexpr const char* kWordNetPackage = "wordnet-base";

// A WordNet database in `folder`. Files are opened once, here; a missing
// index or data file makes every lookup NotInstalled.
std::unique_ptr<Dictionary> openWordNet(const std::string& folder);

// The whole entry as plain text: the base form, then each part of speech with
// its numbered senses, each with gloss, examples and synonyms; each further
// base form the same under its own heading line.
std::string definitionText(const WordDefinition& definition);

// The message for a word without an entry, or for a missing database.
std::string noEntryText(std::string_view word);
std::string notInstalledText();

}  // namespace tavelin
