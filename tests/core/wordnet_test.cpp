// Word lookups in a small WordNet database of our own (tests/data/wordnet,
// written by tools/make_wordnet_fixture.py), damaged copies of it, and the
// system's database where it is installed.
#include "core/definitions/wordnet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using tavelin::LookupStatus;

// Looks words up in a WordNet folder and checks the status, base form, parts of speech, senses and
// printed text that come back. The small fixture database gives exact expectations; a temporary
// copy of it is damaged file by file to see that lookups still end in an orderly answer. The
// command line program is run through the shell and its output compared with that of the library.
// The tests on the system's database first look up a common word and skip themselves when the
// database is not installed.
const std::string kFixture = std::string(TAVELIN_TEST_DATA) + "/wordnet";

// Reads in binary so that the bytes stay as they are on disk. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// One lookup and what it must give. When baseForm is empty the other two expectations are not
// read.
struct Case {
  const char* word;
  const char* baseForm;  // "" for no entry
  const char* firstPart;
  const char* firstGloss;
};

class WordNetFixture : public ::testing::TestWithParam<Case> {};

TEST_P(WordNetFixture, FindsBaseFormAndSenses) {
  const Case& c = GetParam();
  const tavelin::WordDefinition d = tavelin::openWordNet(kFixture)->lookUp(c.word);
  if (*c.baseForm == 0) {
    EXPECT_EQ(d.status, LookupStatus::NoEntry);
    EXPECT_TRUE(d.parts.empty());
    // The message quotes the word as it was asked for, not a trimmed or lowercased form.
    EXPECT_EQ(tavelin::definitionText(d), "No entry for '" + std::string(c.word) + "'.\n");
    return;
  }
  // This and the ASSERT checks below end the test before parts[0] or senses[0] is read from an
  // empty list.
  ASSERT_EQ(d.status, LookupStatus::Found);
  EXPECT_EQ(d.baseForm, c.baseForm);
  ASSERT_FALSE(d.parts.empty());
  EXPECT_EQ(d.parts[0].partOfSpeech, c.firstPart);
  ASSERT_FALSE(d.parts[0].senses.empty());
  EXPECT_EQ(d.parts[0].senses[0].gloss, c.firstGloss);
}

// The cases are named by their index because a GoogleTest name may hold only letters and digits,
// and words such as laissez-faire or an empty one would not do. The entry abat must find nothing,
// which shows that the beginning of a word is not enough for a match.
INSTANTIATE_TEST_SUITE_P(
    Words, WordNetFixture,
    ::testing::Values(Case{"abate", "abate", "verb", "make less active or intense"},
                      Case{"abated", "abate", "verb", "make less active or intense"},  // -ed -> -e
                      Case{"Abates", "abate", "verb", "make less active or intense"},  // case, -s
                      Case{"geese", "goose", "noun", "web-footed long-necked aquatic birds"},  // exception list
                      Case{"ran", "run", "verb", "move fast by using one's feet"},
                      Case{"laissez-faire", "laissez-faire", "adjective",
                           "with minimally restricted freedom in commerce"},
                      Case{"don\xE2\x80\x99t", "don't", "noun", "a rule of what not to do"},  // typographic apostrophe
                      Case{"  let up ", "let up", "verb", "become less in amount or intensity"},
                      Case{"zzz", "", "", ""}, Case{"", "", "", ""}, Case{"abat", "", "", ""},
                      Case{"\n", "", "", ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(WordNet, SensesCarryExamplesSynonymsAndEveryPartOfSpeech) {
  const tavelin::WordDefinition run = tavelin::openWordNet(kFixture)->lookUp("run");
  ASSERT_EQ(run.parts.size(), 2u);  // noun and verb, in WordNet's order
  EXPECT_EQ(run.parts[0].partOfSpeech, "noun");
  EXPECT_EQ(run.parts[1].partOfSpeech, "verb");
  EXPECT_EQ(run.parts[0].senses[0].synonyms, std::vector<std::string>{"running"});

  const tavelin::WordDefinition abate = tavelin::openWordNet(kFixture)->lookUp("abate");
  // The at call throws when there is no second sense, which fails the test instead of reading past
  // the list.
  const tavelin::WordSense& second = abate.parts[0].senses.at(1);
  EXPECT_EQ(second.examples, (std::vector<std::string>{"The storm abated", "The rain let up"}));
  EXPECT_EQ(second.synonyms, (std::vector<std::string>{"let up", "slack off"}));
  // Pins the layout of the text: the base form, a blank line, the part of speech, then senses
  // numbered from 1, each with its quoted examples before its synonyms. A sense without examples
  // goes straight to its synonyms.
  EXPECT_EQ(tavelin::definitionText(abate),
            "abate\n\nverb\n"
            "  1. make less active or intense\n     synonyms: slake, slack\n"
            "  2. become less in amount or intensity\n     \"The storm abated\"\n     \"The rain let up\"\n"
            "     synonyms: let up, slack off\n");
  // The adjective's position marker "(a)" is not part of the word.
  const auto lf = tavelin::openWordNet(kFixture)->lookUp("individualistic");
  EXPECT_EQ(lf.parts.at(0).senses.at(0).synonyms, std::vector<std::string>{"laissez-faire"});
}

TEST(WordNet, MissingDatabaseSaysWhichPackage) {
  // The first folder does not exist; the second does, but the database lies one level further
  // down, so an existing folder alone must not count as installed.
  for (const std::string& folder : {std::string("/nonexistent/wordnet"), std::string(TAVELIN_TEST_DATA)}) {
    const tavelin::WordDefinition d = tavelin::openWordNet(folder)->lookUp("abate");
    EXPECT_EQ(d.status, LookupStatus::NotInstalled) << folder;
    EXPECT_NE(tavelin::definitionText(d).find("wordnet-base"), std::string::npos);
  }
}

// Gives each test its own copy of the fixture in a temporary folder, so that damage done by one
// test reaches neither the fixture nor another test.
class DamagedWordNet : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so it needs a writable string, and the folder's real
    // name is known only after the call.
    std::string pattern = (fs::temp_directory_path() / "tavelin-wn-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const auto& entry : fs::directory_iterator(kFixture)) fs::copy(entry.path(), dir_ / entry.path().filename());
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the bytes are written out before the next lookup opens the database.
  void put(const std::string& name, const std::string& bytes) { std::ofstream(dir_ / name, std::ios::binary) << bytes; }
  // Every word of the fixture and a few others, looked up in the damaged copy.
  void lookUpAll() {
    // Opened anew on each call, after the damage is in place.
    const auto wn = tavelin::openWordNet(dir_.string());
    for (const char* w : {"abate", "abated", "geese", "run", "ran", "slake", "zzz", "a", "don't", "fast"}) {
      const tavelin::WordDefinition d = wn->lookUp(w);
      // Both Found and NoEntry are accepted, since damage to the verb files leaves nouns such as
      // geese to be found. What must hold is that the database still counts as installed and that
      // no part comes back without a sense.
      EXPECT_NE(d.status, LookupStatus::NotInstalled);
      for (const auto& part : d.parts) EXPECT_FALSE(part.senses.empty());
    }
  }
  fs::path dir_;
};

TEST_F(DamagedWordNet, TruncatedFilesGiveNoEntryNeverACrash) {
  for (const char* name : {"index.verb", "data.verb", "verb.exc"}) {
    const std::string whole = readFile(fs::path(kFixture) / name);
    // Starts with an empty file and grows by 7 bytes, so the cuts fall at changing places within
    // the lines.
    for (std::size_t length = 0; length <= whole.size(); length += 7) {
      put(name, whole.substr(0, length));
      lookUpAll();
    }
    // Puts the file back whole so that the next one is damaged alone.
    put(name, whole);
  }
}

TEST_F(DamagedWordNet, GarbageAndWrongOffsetsGiveNoEntry) {
  const std::string garbage[] = {
      "abate v 99999999 1 @ 2 0 00000075\n",         // more synsets than fields
      "abate v 2 4000000000 @ 2 0 00000075 00000163\n",  // pointer count past the line
      "abate v 1 0 1 0 99999999999\n",                 // offset past the data file
      "abate v 1 0 1 0 00000076\n",                    // offset inside a line
      "abate n 1 0 1 0 00000075\n",                    // line of another part of speech
      "abate\n", "\n\n\n", std::string(200000, 'a'),   // too short; empty lines; one huge line
      "zzz v 1 0 1 0 00000075\nabate v 1 0 1 0 00000075\naaa v 1 0 1 0 00000075\n",  // not sorted
  };
  for (const std::string& index : garbage) {
    put("index.verb", index);
    lookUpAll();
  }
  // The index line is well formed here and only the offset is off by one byte from the 75 used
  // above, so the entry must be refused by what stands at that place in the data file.
  put("index.verb", "abate v 1 0 1 0 00000076\n");
  EXPECT_EQ(tavelin::openWordNet(dir_.string())->lookUp("abate").status, LookupStatus::NoEntry);
  // The index still points to offset 76, which lies inside these 100 bytes, so the lookup reaches
  // data with neither fields nor a line end.
  put("data.verb", std::string(100, '\0'));
  lookUpAll();
  // Something named data.verb still exists but is a folder, so finding the name is not enough: a
  // data file that cannot be read counts as a database not installed.
  fs::remove(dir_ / "data.verb");
  fs::create_directory(dir_ / "data.verb");
  EXPECT_EQ(tavelin::openWordNet(dir_.string())->lookUp("abate").status, LookupStatus::NotInstalled);
}

TEST(WordNet, CommandLinePrintsTheEntryOrSaysWhy) {
  const std::string program = std::string(TAVELIN_BINARY_DIR) + "/src/cli/tavelin-sheet";
  // The process id keeps test programs running at the same time from writing to the same file.
  const std::string out = (fs::temp_directory_path() / ("tavelin-define-" + std::to_string(::getpid()))).string();
  const auto run = [&](const std::string& env, const std::string& word) {
    // The assignment before the command sets the variable for this one program only. Standard
    // error follows standard output into the file, so messages are captured too. The word stands
    // in single quotes and must not contain one itself.
    const std::string command = env + " '" + program + "' --define '" + word + "' >'" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    return std::make_pair(WEXITSTATUS(status), readFile(out));
  };
  const std::string fixture = "WNSEARCHDIR='" + kFixture + "'";
  // Asking for abated prints the same text as abate, because the entry is headed by the base form.
  EXPECT_EQ(run(fixture, "abated"),
            std::make_pair(0, tavelin::definitionText(tavelin::openWordNet(kFixture)->lookUp("abate"))));
  EXPECT_EQ(run(fixture, "zzz"), std::make_pair(1, std::string("tavelin-sheet: No entry for 'zzz'.\n")));
  const auto missing = run("WNSEARCHDIR=/nonexistent", "abate");
  EXPECT_EQ(missing.first, 1);
  EXPECT_NE(missing.second.find("wordnet-base"), std::string::npos);
  fs::remove(out);
}

// Debian's database, where wordnet-base is installed.
TEST(WordNet, SystemDatabase) {
  const auto wn = tavelin::openWordNet("/usr/share/wordnet");
  // GTEST_SKIP returns from the test, so nothing below runs without the database.
  if (wn->lookUp("abate").status == LookupStatus::NotInstalled) GTEST_SKIP() << "wordnet-base is not installed";
  const struct {
    const char* word;
    const char* baseForm;
  } cases[] = {{"abate", "abate"}, {"abated", "abate"}, {"obdurate", "obdurate"}, {"laissez-faire", "laissez-faire"},
               {"geese", "goose"}, {"ran", "run"}, {"sycophants", "sycophant"}, {"mollified", "mollify"}};
  for (const auto& c : cases) {
    const tavelin::WordDefinition d = wn->lookUp(c.word);
    ASSERT_EQ(d.status, LookupStatus::Found) << c.word;
    EXPECT_EQ(d.baseForm, c.baseForm);
    EXPECT_FALSE(d.parts[0].senses[0].gloss.empty()) << c.word;
  }
  EXPECT_EQ(wn->lookUp("obdurate").parts[0].senses[0].gloss, "stubbornly persistent in wrongdoing");
  // WordNet 3.0 has no contractions: "don't" is looked up by its stem.
  EXPECT_EQ(wn->lookUp("don't").baseForm, "do");
}

// Every base form, the spellings WordNet keeps otherwise, possessives and
// contractions by their stem, accents folded: each base form with its parts of
// speech, in the order the entry shows them, from Debian's database.
TEST(WordNet, EveryBaseFormAndSpellingOfTheSystemDatabase) {
  const auto wn = tavelin::openWordNet("/usr/share/wordnet");
  if (wn->lookUp("abate").status == LookupStatus::NotInstalled) GTEST_SKIP() << "wordnet-base is not installed";
  // Writes the parts as one line, naming a base form only when it differs from that of the part
  // before. For found, the three parts of found and the one of find give "found: noun verb
  // adjective | find: verb". A base form coming back after another would be named twice, so the
  // rows also check that the parts are grouped.
  const auto shape = [](const tavelin::WordDefinition& d) {
    std::string out;
    const std::string* lemma = nullptr;
    for (const tavelin::WordPart& p : d.parts) {
      if (!lemma || p.lemma != *lemma) out += (lemma ? " | " : "") + p.lemma + ":";
      lemma = &p.lemma;
      out += " " + p.partOfSpeech;
    }
    return out;
  };
  // The order within a row counts: the word's own entry comes before the base forms it may be
  // derived from, as with saw before see. A word without an entry has no parts and gives an empty
  // shape.
  const struct {
    const char* word;
    const char* shape;
  } rows[] = {
      {"found", "found: noun verb adjective | find: verb"},
      {"felt", "felt: noun verb | feel: verb"},
      {"saw", "saw: noun verb | see: verb"},
      {"men", "men: noun | man: noun"},
      {"better", "better: noun verb adjective adverb | good: adjective | well: adjective adverb"},
      {"lay", "lay: noun verb adjective | lie: verb"},
      {"axes", "ax: noun | axis: noun | axe: verb"},
      {"data", "data: noun | datum: noun"},
      {"laissez-faire", "laissez-faire: adjective | laissez faire: noun"},
      {"look up", "look up: verb | lookup: noun"},
      {"looked up", "look up: verb"},
      {"hot dog", "hot dog: noun | hot-dog: verb"},  // "hotdog" holds the same senses
      {"ice-cream", "ice cream: noun"},
      {"time-out", "time-out: noun | time out: noun"},
      {"dog's", "dog: noun verb"},
      {"dog\xE2\x80\x99s", "dog: noun verb"},
      {"dogs'", "dog: noun verb"},
      {"isn't", "be: verb"},
      {"can't", "can: noun verb"},
      {"caf\xC3\xA9", "cafe: noun"},
      {"CAF\xC3\x89", "cafe: noun"},
      {"cafe\xCC\x81", "cafe: noun"},
      {"r\xC3\xA9sum\xC3\xA9", "resume: noun verb"},
      {"na\xC3\xAFve", "naive: adjective"},
      {"glasses", "glasses: noun | glass: noun verb"},
      {"zzz's", ""},
  };
  for (const auto& r : rows) {
    const tavelin::WordDefinition d = wn->lookUp(r.word);
    EXPECT_EQ(shape(d), r.shape) << r.word;
    if (!d.parts.empty()) {
      // The entry's base form is that of its first part, even when further ones follow.
      EXPECT_EQ(d.baseForm, d.parts.front().lemma) << r.word;
    }
  }
  // The plain text shows each further base form under its own heading line.
  const std::string found = tavelin::definitionText(wn->lookUp("found"));
  // Searching backwards from position 0 can match only at the very start, so this tests what the
  // text begins with.
  EXPECT_EQ(found.rfind("found\n\nnoun\n", 0), 0u);
  // The leading line break makes sure that find stands at the start of its own line, and the 1
  // shows that the numbering starts again under it.
  EXPECT_NE(found.find("\nfind\n\nverb\n  1. come upon, as if by accident; meet with\n"), std::string::npos);
}

}  // namespace
