#include "core/definitions/wordnet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace tavelin {

namespace {

// The longest line of WordNet 3.0 has about 13,000 bytes; a longer one is damage.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// A word longer than any lemma of the database is not looked up at all.
constexpr std::size_t kMaxWordBytes = 256;
// "break" has 75 senses as a verb; more than this in one index line is damage.
constexpr std::size_t kMaxSensesPerPart = 500;
// A binary search over 16 MB needs 24 probes; the bound only stops a search on
// a file that changes under it.
constexpr int kMaxSearchSteps = 128;
constexpr std::size_t kReadChunk = 4096;

// One file of the database, read with pread so that lookups may run in parallel.
class DbFile {
 public:
  DbFile() = default;
  explicit DbFile(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  DbFile(const DbFile&) = delete;
  DbFile& operator=(const DbFile&) = delete;
  ~DbFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }

  // The line that starts at `offset`, without its line end; nullopt past the
  // end, on a read error or when the line is too long to be real.
  std::optional<std::string> lineAt(off_t offset) const {
    std::string line;
    std::array<char, kReadChunk> buffer{};
    while (line.size() <= kMaxLineBytes) {
      const ssize_t n = readAt(buffer.data(), buffer.size(), offset);
      if (n < 0) return std::nullopt;
      if (n == 0) break;
      const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
      const std::size_t end = chunk.find('\n');
      if (end != std::string_view::npos) {
        line.append(chunk.substr(0, end));
        return line.size() <= kMaxLineBytes ? std::optional(line) : std::nullopt;
      }
      line.append(chunk);
      offset += n;
    }
    if (line.empty() || line.size() > kMaxLineBytes) return std::nullopt;
    return line;  // the last line of a file needs no line end
  }

  // The line whose first field is `key`, in a file sorted by that field.
  std::optional<std::string> find(std::string_view key) const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    off_t lo = 0;
    off_t hi = st.st_size;
    for (int step = 0; lo < hi && step < kMaxSearchSteps; ++step) {
      const off_t mid = lo + (hi - lo) / 2;
      const std::optional<off_t> start = lineStart(mid, lo);
      if (!start) return std::nullopt;
      std::optional<std::string> line = lineAt(*start);
      if (!line) return std::nullopt;
      const std::string_view first = std::string_view(*line).substr(0, line->find(' '));
      const int order = key.compare(first);
      if (order == 0) return line;
      if (order < 0) {
        hi = *start;
      } else {
        lo = *start + static_cast<off_t>(line->size()) + 1;
      }
    }
    return std::nullopt;
  }

 private:
  ssize_t readAt(char* into, std::size_t size, off_t offset) const {
    for (;;) {
      const ssize_t n = ::pread(fd_, into, size, offset);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  // The start of the line that holds `pos`, not before `floor` (a line start).
  std::optional<off_t> lineStart(off_t pos, off_t floor) const {
    std::array<char, kReadChunk> buffer{};
    off_t end = pos;
    while (end > floor) {
      if (static_cast<std::size_t>(pos - end) > kMaxLineBytes) return std::nullopt;
      const off_t begin = std::max(floor, end - static_cast<off_t>(buffer.size()));
      const ssize_t n = readAt(buffer.data(), static_cast<std::size_t>(end - begin), begin);
      if (n != end - begin) return std::nullopt;
      for (off_t i = end; i > begin; --i)
        if (buffer[static_cast<std::size_t>(i - 1 - begin)] == '\n') return i;
      end = begin;
    }
    return floor;
  }

  int fd_ = -1;
};

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A field that must be a number in `base`; nullopt when it is anything else.
std::optional<unsigned long> number(std::string_view field, int base) {
  if (field.empty() || field.size() > 10) return std::nullopt;
  unsigned long value = 0;
  for (const char c : field) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
  }
  return value;
}

// Words in the database join their parts with '_' and adjectives may carry a
// position marker such as "(a)" or "(ip)".
std::string displayWord(std::string_view word) {
  if (word.size() > 2 && word.back() == ')') {
    const std::size_t open = word.rfind('(');
    if (open != std::string_view::npos && open > 0) word = word.substr(0, open);
  }
  std::string out(word);
  for (char& c : out)
    if (c == '_') c = ' ';
  return out;
}

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == ';')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == ';')) s.remove_suffix(1);
  return s;
}

// "make less active; \"the storm abated\"" -> the definition and its examples.
void splitGloss(std::string_view gloss, WordSense& sense) {
  const std::size_t quote = gloss.find('"');
  sense.gloss = std::string(trimmed(gloss.substr(0, quote)));
  std::size_t i = quote;
  while (i != std::string_view::npos && i < gloss.size()) {
    const std::size_t close = gloss.find('"', i + 1);
    if (close == std::string_view::npos) {
      const std::string_view rest = trimmed(gloss.substr(i + 1));
      if (!rest.empty()) sense.examples.emplace_back(rest);
      break;
    }
    const std::string_view example = trimmed(gloss.substr(i + 1, close - i - 1));
    if (!example.empty()) sense.examples.emplace_back(example);
    i = gloss.find('"', close + 1);
  }
}

struct Part {
  const char* name;
  const char* file;  // index.<file>, data.<file>, <file>.exc
  char code;         // the part-of-speech letter of index lines
  // Suffixes that inflections add, and what replaces them in the base form.
  std::vector<std::pair<std::string_view, std::string_view>> rules;
};

const std::array<Part, 4>& parts() {
  static const std::array<Part, 4> table{{
      {"noun", "noun", 'n',
       {{"s", ""}, {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"},
        {"men", "man"}, {"ies", "y"}}},
      {"verb", "verb", 'v',
       {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"},
        {"ing", ""}}},
      {"adjective", "adj", 'a', {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}}},
      {"adverb", "adv", 'r', {}},
  }};
  return table;
}

// The lookup key: lower case, blanks as '_', no blanks around it.
std::string keyOf(std::string_view word) {
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
  std::string key;
  for (const char c : word) {
    if (c == ' ' || c == '\t') {
      if (!key.empty() && key.back() != '_') key += '_';
    } else if (c >= 'A' && c <= 'Z') {
      key += char(c - 'A' + 'a');
    } else {
      key += c;
    }
  }
  // The index has the typewriter apostrophe only.
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key.compare(i, 3, "\xE2\x80\x99") == 0) {
      out += '\'';
      i += 2;
    } else {
      out += key[i];
    }
  }
  return out;
}

// The stem of a possessive or a contraction, which the database does not hold:
// "dog's" -> "dog", "dogs'" -> "dogs", "isn't" -> "is", "we'll" -> "we"; "" for other words.
std::string stemOf(const std::string& key) {
  const std::pair<std::string_view, std::string_view> whole[] = {{"can't", "can"}, {"won't", "will"}, {"shan't", "shall"}};
  for (const auto& [word, stem] : whole)
    if (key == word) return std::string(stem);
  for (const std::string_view ending : {"n't", "'s", "'ll", "'re", "'ve", "'d", "'m", "'"})
    if (key.size() > ending.size() && key.ends_with(ending)) return key.substr(0, key.size() - ending.size());
  return {};
}

// The letter an accented Latin letter stands for in the database's spelling
// ("café" -> "cafe"), and combining accents left out; "" when nothing changes.
std::string foldedAccents(const std::string& key) {
  // U+00E0 to U+00FF, lower case (the key is lower case already, but for these).
  static constexpr std::string_view kLatin1 = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
  std::string out;
  bool changed = false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const auto c = static_cast<unsigned char>(key[i]);
    const auto next = i + 1 < key.size() ? static_cast<unsigned char>(key[i + 1]) : 0;
    if (c == 0xC3 && next >= 0x80 && next <= 0xBF) {
      const unsigned code = 0xC0u + (next - 0x80u);
      const unsigned lower = code < 0xE0 ? code + 0x20 : code;
      ++i;
      changed = true;
      if (lower == 0xE6) out += "ae";
      else if (lower == 0xDF || code == 0xDF) out += "ss";
      else if (lower >= 0xE0 && lower <= 0xFF && kLatin1[lower - 0xE0] != '/' && lower != 0xF7) out += kLatin1[lower - 0xE0];
      else {
        out += key.substr(i - 1, 2);
        changed = false;
      }
    } else if (c == 0xC5 && (next == 0x93 || next == 0x92)) {
      out += "oe";
      ++i;
      changed = true;
    } else if (c == 0xCC || (c == 0xCD && next < 0xB0)) {
      ++i;  // a combining mark, U+0300 to U+036F
      changed = true;
    } else {
      out += key[i];
    }
  }
  return changed ? out : std::string();
}

class WordNetDictionary : public Dictionary {
 public:
  explicit WordNetDictionary(const std::string& folder) {
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    installed_ = true;
    for (std::size_t i = 0; i < parts().size(); ++i) {
      const std::string name = parts()[i].file;
      files_[i].index = std::make_unique<DbFile>(base + "index." + name);
      files_[i].data = std::make_unique<DbFile>(base + "data." + name);
      files_[i].exceptions = std::make_unique<DbFile>(base + name + ".exc");
      if (!files_[i].index->isOpen() || !files_[i].data->isOpen()) installed_ = false;
    }
  }

  WordDefinition lookUp(std::string_view word) const override {
    WordDefinition result;
    result.word = std::string(word);
    if (!installed_) {
      result.status = LookupStatus::NotInstalled;
      return result;
    }
    const std::string key = keyOf(word);
    if (key.empty() || key.size() > kMaxWordBytes || key.find('\n') != std::string::npos) return result;
    result.parts = partsOf(key);
    // What a double click selects but the database does not hold: a possessive or
    // contraction by its stem, an accented spelling by the database's plain one.
    if (result.parts.empty()) {
      const std::string folded = foldedAccents(key);
      for (const std::string& other : {stemOf(key), folded, stemOf(folded)}) {
        if (other.empty() || other == key) continue;
        result.parts = partsOf(other);
        if (!result.parts.empty()) break;
      }
    }
    if (!result.parts.empty()) {
      result.status = LookupStatus::Found;
      result.baseForm = result.parts.front().lemma;
    }
    return result;
  }

 private:
  struct Files {
    std::unique_ptr<DbFile> index, data, exceptions;
  };

  // Every part of speech of every base form of `key`, grouped by base form in
  // the order they are first found, the word's own forms first.
  std::vector<WordPart> partsOf(const std::string& key) const {
    std::vector<WordPart> found;
    for (std::size_t p = 0; p < parts().size(); ++p) {
      std::vector<std::string> forms{key};
      for (std::string& f : morphForms(p, key)) forms.push_back(std::move(f));
      std::vector<std::string> lemmas;  // of this part of speech, to take each entry once
      std::vector<unsigned long> seen;
      for (const std::string& form : forms) {
        for (const std::string& spelling : spellingsOf(form)) {
          const std::optional<std::string> line = files_[p].index->find(spelling);
          if (!line) continue;
          const std::string lemma(std::string_view(*line).substr(0, line->find(' ')));
          if (std::find(lemmas.begin(), lemmas.end(), lemma) != lemmas.end()) continue;
          lemmas.push_back(lemma);
          std::optional<WordPart> part = readEntry(parts()[p], files_[p], *line, seen);
          if (part && !part->senses.empty()) found.push_back(std::move(*part));
        }
      }
    }
    // Each base form's parts of speech together, under its own heading: the
    // word as it is spelled first, then the others as they were found.
    std::vector<std::string> order;
    const std::string asSpelled = displayWord(key);
    if (std::any_of(found.begin(), found.end(), [&](const WordPart& w) { return w.lemma == asSpelled; }))
      order.push_back(asSpelled);
    for (const WordPart& w : found)
      if (std::find(order.begin(), order.end(), w.lemma) == order.end()) order.push_back(w.lemma);
    std::vector<WordPart> grouped;
    for (const std::string& lemma : order)
      for (WordPart& w : found)
        if (w.lemma == lemma) grouped.push_back(std::move(w));
    return grouped;
  }

  // The spellings the database may keep a word under, as WordNet's own search
  // tries them: as it is, hyphens for blanks, blanks for hyphens, closed up,
  // without periods.
  static std::vector<std::string> spellingsOf(const std::string& key) {
    std::string hyphens = key, blanks = key, closed, noPeriods;
    std::replace(hyphens.begin(), hyphens.end(), '_', '-');
    std::replace(blanks.begin(), blanks.end(), '-', '_');
    for (const char c : key) {
      if (c != '_' && c != '-') closed += c;
      if (c != '.') noPeriods += c;
    }
    std::vector<std::string> out{key};
    for (std::string* s : {&hyphens, &blanks, &closed, &noPeriods})
      if (!s->empty() && std::find(out.begin(), out.end(), *s) == out.end()) out.push_back(std::move(*s));
    return out;
  }

  bool defined(std::size_t p, const std::string& word) const { return files_[p].index->find(word).has_value(); }

  // The base forms an exception list gives for `word`, without the word itself.
  std::vector<std::string> exceptionsOf(std::size_t p, const std::string& word) const {
    std::vector<std::string> out;
    if (const std::optional<std::string> line = files_[p].exceptions->find(word)) {
      const std::vector<std::string_view> f = fields(*line);
      for (std::size_t i = 1; i < f.size(); ++i)
        if (f[i] != word) out.emplace_back(f[i]);
    }
    return out;
  }

  // One word's base form by the exception list, else by the first suffix rule
  // that gives a word the database holds; nullopt when neither does.
  std::optional<std::string> morphWord(std::size_t p, const std::string& word) const {
    if (const std::vector<std::string> e = exceptionsOf(p, word); !e.empty()) return e.front();
    const Part& part = parts()[p];
    if (part.rules.empty()) return std::nullopt;  // adverbs have only their exception list
    std::string stem = word, ending;
    if (part.code == 'n') {
      // "boxesful" is "boxful"; "glass" and two-letter words are no plurals.
      if (word.size() > 3 && word.ends_with("ful")) {
        stem = word.substr(0, word.size() - 3);
        ending = "ful";
      } else if (word.ends_with("ss") || word.size() <= 2) {
        return std::nullopt;
      }
    }
    for (const auto& [suffix, replacement] : part.rules) {
      if (stem.size() <= suffix.size() || !stem.ends_with(suffix)) continue;
      const std::string candidate = stem.substr(0, stem.size() - suffix.size()) + std::string(replacement);
      if (candidate != stem && defined(p, candidate)) return candidate + ending;
    }
    return std::nullopt;
  }

  // The base forms WordNet's morphology gives `key` in part of speech `p`:
  // every form of its exception list; else, but for verbs, the one word's base
  // form; else the phrase with each of its words by its base form ("looked_up").
  std::vector<std::string> morphForms(std::size_t p, const std::string& key) const {
    if (std::vector<std::string> e = exceptionsOf(p, key); !e.empty()) return e;
    if (parts()[p].code != 'v')
      if (const std::optional<std::string> base = morphWord(p, key); base && *base != key) return {*base};
    std::string phrase;
    std::size_t start = 0;
    while (start <= key.size()) {
      const std::size_t end = key.find_first_of("_-", start);
      const std::string piece = key.substr(start, end == std::string::npos ? std::string::npos : end - start);
      phrase += morphWord(p, piece).value_or(piece);
      if (end == std::string::npos) break;
      phrase += key[end];
      start = end + 1;
    }
    if (phrase != key && defined(p, phrase)) return {phrase};
    return {};
  }

  // An index line: lemma pos synset_cnt p_cnt [ptr_symbol]... sense_cnt
  // tagsense_cnt synset_offset...
  // `seen` holds the senses (synset offsets) shown already in this part of
  // speech; an entry with nothing but those is another spelling of a shown
  // one ("hotdog" of "hot dog") and gives nothing, as in WordNet's own search.
  static std::optional<WordPart> readEntry(const Part& part, const Files& files, std::string_view line,
                                           std::vector<unsigned long>& seen) {
    const std::vector<std::string_view> f = fields(line);
    if (f.size() < 6 || f[1].size() != 1 || f[1][0] != part.code) return std::nullopt;
    const std::optional<unsigned long> synsets = number(f[2], 10);
    const std::optional<unsigned long> pointers = number(f[3], 10);
    if (!synsets || !pointers || *synsets == 0 || *synsets > kMaxSensesPerPart) return std::nullopt;
    const std::size_t first = 4 + *pointers + 2;
    if (*pointers > f.size() || first + *synsets > f.size()) return std::nullopt;
    std::vector<unsigned long> offsets;
    for (std::size_t i = first; i < first + *synsets; ++i)
      if (const std::optional<unsigned long> offset = number(f[i], 10)) offsets.push_back(*offset);
    if (std::all_of(offsets.begin(), offsets.end(),
                    [&](unsigned long o) { return std::find(seen.begin(), seen.end(), o) != seen.end(); }))
      return std::nullopt;
    seen.insert(seen.end(), offsets.begin(), offsets.end());
    WordPart out;
    out.partOfSpeech = part.name;
    out.lemma = displayWord(f[0]);
    for (const unsigned long offset : offsets)
      if (std::optional<WordSense> sense = readSense(*files.data, offset, f[0])) out.senses.push_back(*sense);
    return out;
  }

  // A data line: synset_offset lex_filenum ss_type w_cnt [word lex_id]...
  // p_cnt [pointer]... [frames] | gloss
  static std::optional<WordSense> readSense(const DbFile& data, unsigned long offset, std::string_view lemma) {
    const std::optional<std::string> line = data.lineAt(static_cast<off_t>(offset));
    if (!line) return std::nullopt;
    const std::size_t bar = line->find(" | ");
    const std::vector<std::string_view> f = fields(std::string_view(*line).substr(0, bar));
    if (f.size() < 4 || number(f[0], 10) != offset) return std::nullopt;
    const std::optional<unsigned long> words = number(f[3], 16);
    if (!words || 4 + 2 * *words > f.size()) return std::nullopt;
    WordSense sense;
    for (std::size_t w = 0; w < *words; ++w) {
      const std::string_view word = f[4 + 2 * w];
      const std::string shown = displayWord(word);
      if (!sameWord(shown, displayWord(lemma))) sense.synonyms.push_back(shown);
    }
    if (bar != std::string::npos) splitGloss(std::string_view(*line).substr(bar + 3), sense);
    return sense;
  }

  bool installed_ = false;
  std::array<Files, 4> files_;
};

}  // namespace

std::string defaultWordNetFolder() {
  const char* env = std::getenv("WNSEARCHDIR");
  if (env && *env) return env;
  return "/usr/share/wordnet";
}

std::unique_ptr<Dictionary> openWordNet(const std::string& folder) {
  return std::make_unique<WordNetDictionary>(folder);
}

std::string noEntryText(std::string_view word) { return "No entry for '" + std::string(word) + "'."; }

std::string notInstalledText() {
  return std::string("The WordNet dictionary is not installed; install the package ") + kWordNetPackage +
         " to see definitions.";
}

std::string definitionText(const WordDefinition& definition) {
  if (definition.status == LookupStatus::NotInstalled) return notInstalledText() + "\n";
  if (definition.status == LookupStatus::NoEntry) return noEntryText(definition.word) + "\n";
  std::string out = definition.baseForm + "\n";
  const std::string* heading = &definition.baseForm;
  for (const WordPart& part : definition.parts) {
    // Each further base form under its own heading.
    if (part.lemma != *heading) {
      heading = &part.lemma;
      out += "\n" + part.lemma + "\n";
    }
    out += "\n" + part.partOfSpeech + "\n";
    for (std::size_t i = 0; i < part.senses.size(); ++i) {
      const WordSense& sense = part.senses[i];
      out += "  " + std::to_string(i + 1) + ". " + sense.gloss + "\n";
      for (const std::string& example : sense.examples) out += "     \"" + example + "\"\n";
      if (!sense.synonyms.empty()) {
        out += "     synonyms: ";
        for (std::size_t s = 0; s < sense.synonyms.size(); ++s) out += (s ? ", " : "") + sense.synonyms[s];
        out += "\n";
      }
    }
  }
  return out;
}

}  // namespace tavelin
