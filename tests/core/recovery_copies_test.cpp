#include "core/recovery/recovery_copies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/files/file_read.h"
#include "core/recovery/copy_schedule.h"
#include "core/rtf/rtf_reader.h"

namespace tavelin {
namespace {

namespace fs = std::filesystem;

// Fills the fields with differing values, so that one lost or swapped shows up in the comparison.
// The path holds a space, a backslash and a line break, which a record with one line a key must
// escape.
RecoveryRecord sampleRecord() {
  RecoveryRecord r;
  r.document = "/home/learner/GRE words\\week 3\n.rtf";
  // The last number has its top bit set and so reads back only as an unsigned 64-bit value.
  r.identity = {true, 2049, 131, 5000, 1700000000, 123456789, true, 0xFEEDFACECAFEBEEFull};
  r.changedAt = 1700000100;
  r.pid = 4242;
  r.bootId = "6f1d1c0e-boot";
  r.host = "study desk";
  r.copy = "desk-4242-1-3.rtf";
  r.copySize = 812;
  r.copyHash = 77;
  r.counts.byMark = {45, 3, 1, 2};
  return r;
}

TEST(RecoveryRecord, ReadsBackWhatItWrote) {
  const RecoveryRecord r = sampleRecord();
  EXPECT_EQ(parseRecord(formatRecord(r)), r);
  // An empty path or boot id is a valid value and must come back empty; a missing host or copy
  // line, in the next test, makes the record invalid.
  RecoveryRecord untitled = r;
  untitled.document.clear();
  untitled.bootId.clear();
  untitled.identity = {};
  EXPECT_EQ(parseRecord(formatRecord(untitled)), untitled);
}

TEST(RecoveryRecord, RefusesWhatIsNotAWholeRecord) {
  const std::string whole = formatRecord(sampleRecord());
  // Cuts out the whole line of a key. The line break searched for in front of it keeps the key
  // from matching inside a value, and also means that the first line cannot be removed this way.
  auto without = [&](const std::string& key) {
    const std::size_t at = whole.find("\n" + key + " ");
    return whole.substr(0, at + 1) + whole.substr(whole.find('\n', at + 1) + 1);
  };
  // The last two cases replace one line by cutting at the key after it. They rely on formatRecord
  // writing counts right after copy and identity right after document; in another order they would
  // lose further lines and could fail for the wrong reason.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"another version", "tavelin recovery 2" + whole.substr(whole.find('\n'))},
      {"no host", without("host")},
      {"no copy", without("copy")},
      {"a key twice", whole + "changed 5\n"},
      {"a copy elsewhere", whole.substr(0, whole.find("copy ")) + "copy 1 2 ../x.rtf\n" +
                               whole.substr(whole.find("counts "))},
      {"a broken escape", whole.substr(0, whole.find("document ")) + "document a\\q\n" +
                              whole.substr(whole.find("identity "))},
  };
  for (const auto& [name, text] : cases) EXPECT_FALSE(parseRecord(text)) << name;
}

TEST(RecoveryRecord, OffersOnlyCopiesOfThisHostWhoseProcessIsGone) {
  const ThisProcess self{100, "desk", "boot-a"};
  struct Case {
    const char* name;
    long pid;
    const char* host;
    const char* boot;
    bool runs;
    CopyState expected;
  };
  // The host decides first, since a process number means nothing on another machine. A different
  // boot id then shows that the number now belongs to some other process, so the copy is offered
  // although that number runs. An empty boot id proves no restart, and the answer about the
  // process counts.
  const Case cases[] = {
      {"gone", 7, "desk", "boot-a", false, CopyState::Offered},
      {"still running", 7, "desk", "boot-a", true, CopyState::Running},
      {"this process", 100, "desk", "boot-a", false, CopyState::Running},
      {"another machine", 7, "laptop", "boot-a", false, CopyState::OtherHost},
      {"another machine, same number", 100, "laptop", "boot-a", false, CopyState::OtherHost},
      {"before a restart, its number taken again", 7, "desk", "boot-old", true, CopyState::Offered},
      {"no boot known", 7, "desk", "", true, CopyState::Running},
  };
  for (const Case& c : cases) {
    RecoveryRecord r = sampleRecord();
    r.pid = c.pid;
    r.host = c.host;
    r.bootId = c.boot;
    EXPECT_EQ(stateOf(r, self, [&](long) { return c.runs; }), c.expected) << c.name;
  }
  EXPECT_TRUE(processRuns(long(::getpid())));
}

class RecoveryFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavelin-recovery-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the pattern must be a writable
    // string, and it holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Gives one known word between two unmarked ones; the "1." is not counted as a word. The
  // paragraphs are cleared first so that the document holds this one alone.
  static Document sheet(const std::string& known) {
    Document d;
    d.paragraphs.clear();
    CharFormat black, silver;
    black.color = TextColor::rgb(0, 0, 0);
    silver.color = TextColor::rgb(192, 192, 192);
    d.paragraphs.push_back({Alignment::Left, {{"1. abate  ", black}, {known, silver}, {" abhor", black}}});
    return d;
  }
  std::vector<FoundCopy> found(bool runs = false) const {
    return findCopies(folder, self, [runs](long) { return runs; });
  }
  // One intact copy makes two files, the copy and its record.
  std::size_t filesIn() const { return std::size_t(std::distance(fs::directory_iterator(folder), {})); }

  std::string folder;
  // Same host and boot as the owner below but another process number, so the state of an undamaged
  // copy depends only on what found() is told.
  ThisProcess self{1, "desk", "boot"};
  RecoveryRecord owner = [] {
    RecoveryRecord r;
    r.document = "/docs/week.rtf";
    r.pid = 99;
    r.bootId = "boot";
    r.host = "desk";
    return r;
  }();
};

TEST_F(RecoveryFolderTest, ACopyIsOfferedWithItsCountsAndReadsBackAsTheDocument) {
  std::string copy;
  ASSERT_EQ(writeCopy(folder, "desk-99-1", 1, sheet("aberrant"), owner, "", &copy), 0);
  const auto copies = found();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].state, CopyState::Offered);
  EXPECT_EQ(copies[0].record->document, "/docs/week.rtf");
  EXPECT_EQ(copies[0].record->counts[WordMark::Known], 1);
  EXPECT_EQ(copies[0].record->counts[WordMark::Unmarked], 2);
  const FileReadResult bytes = readWholeFile(copies[0].copyPath(), 1 << 20);
  const Document back = readRtf(bytes.bytes).document;
  EXPECT_EQ(wordsWithMarks(back, {WordMark::Known}, false), std::vector<std::string>{"aberrant"});
  EXPECT_EQ(countMarks(back), countMarks(sheet("aberrant")));
  // The same files change state with nothing but the answer about their process.
  EXPECT_EQ(found(true)[0].state, CopyState::Running);
}

TEST_F(RecoveryFolderTest, ANewerCopyReplacesTheOldOnlyOnceItsRecordNamesIt) {
  std::string first, second;
  ASSERT_EQ(writeCopy(folder, "desk-99-1", 1, sheet("aberrant"), owner, "", &first), 0);
  // Passing the first copy's name lets writeCopy delete it once the second is in place.
  ASSERT_EQ(writeCopy(folder, "desk-99-1", 2, sheet("abeyance"), owner, first, &second), 0);
  EXPECT_FALSE(fs::exists(folder + "/" + first));
  EXPECT_EQ(filesIn(), 2u);
  // A crash after the next copy but before its record: the last whole pair is offered.
  std::ofstream(folder + "/desk-99-1.3.rtf") << "{\\rtf1 half";
  // The half-written file has no record naming it, so it neither appears as a copy nor harms the
  // whole pair. removeCopy then takes it away too, leaving no file with this id.
  const auto copies = found();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].state, CopyState::Offered);
  EXPECT_EQ(copies[0].record->copy, second);
  removeCopy(folder, "desk-99-1");
  EXPECT_EQ(filesIn(), 0u);
}

TEST_F(RecoveryFolderTest, ADamagedCopyOrRecordIsReportedNotOffered) {
  // Opening with in and out together keeps the file's content, so "copy changed" overwrites only
  // the first byte. The size still matches there, and only a check of the content can notice it.
  const std::pair<const char*, std::function<void(const std::string& copy)>> damages[] = {
      {"copy cut short", [&](const std::string& copy) { fs::resize_file(folder + "/" + copy, 20); }},
      {"copy changed", [&](const std::string& copy) { std::ofstream(folder + "/" + copy, std::ios::in | std::ios::out) << "X"; }},
      {"copy gone", [&](const std::string& copy) { fs::remove(folder + "/" + copy); }},
      {"record garbled", [&](const std::string&) { std::ofstream(folder + "/desk-99-1.record") << "tavelin recovery 1\nhost"; }},
  };
  for (const auto& [name, damage] : damages) {
    std::string copy;
    ASSERT_EQ(writeCopy(folder, "desk-99-1", 1, sheet("aberrant"), owner, "", &copy), 0);
    damage(copy);
    const auto copies = found();
    ASSERT_EQ(copies.size(), 1u) << name;
    EXPECT_EQ(copies[0].state, CopyState::Damaged) << name;
    // The id must be known even when the record cannot be parsed, because removeCopy needs it.
    EXPECT_EQ(copies[0].id, "desk-99-1") << name;
    removeCopy(folder, "desk-99-1");
  }
}

TEST_F(RecoveryFolderTest, AWriteIntoAFolderThatIsGoneFails) {
  EXPECT_NE(writeCopy(folder + "/missing", "desk-99-1", 1, sheet("aberrant"), owner, "", nullptr), 0);
}

TEST(RecoveryCopyId, DiffersBetweenHostsProcessesAndWindows) {
  // b differs from a only in the host and c only in the process number. The slash in a's host must
  // not get into the id, which is used in file names.
  const ThisProcess a{10, "desk/one", "b"}, b{10, "laptop", "b"}, c{11, "desk/one", "b"};
  const std::string id = newCopyId(a, 1);
  EXPECT_EQ(id.find('/'), std::string::npos);
  EXPECT_NE(id, newCopyId(b, 1));
  EXPECT_NE(id, newCopyId(c, 1));
  EXPECT_NE(id, newCopyId(a, 2));
}

TEST(CopySchedule, WaitsForAPauseButNeverLongerThanTheLongestWait) {
  struct Case {
    const char* name;
    std::vector<std::int64_t> changes;
    std::optional<std::int64_t> due;
  };
  // A copy is due 2000 after the latest change but no later than 30000 after the first. In the
  // steady case the last change would give 28500 + 2000 = 30500, so the limit of 30000 applies.
  const Case cases[] = {
      {"nothing changed", {}, std::nullopt},
      {"one change", {1000}, 3000},
      {"a pause ends a burst", {1000, 1500, 2500}, 4500},
      {"steady work", {0, 1900, 3800, 5700, 7600, 9500, 11400, 13300, 15200, 17100, 19000, 20900, 22800, 24700,
                       26600, 28500},
       30000},
  };
  for (const Case& c : cases) {
    CopySchedule s;
    for (std::int64_t t : c.changes) s.changed(t);
    EXPECT_EQ(s.dueAt(), c.due) << c.name;
  }
  CopySchedule s;
  s.changed(0);
  s.changed(29000);
  s.taken();
  EXPECT_EQ(s.dueAt(), std::nullopt);
  // Had taken() kept the first change at 0, the limit would still be 30000 and not 42000.
  s.changed(40000);
  EXPECT_EQ(s.dueAt(), 42000) << "the longest wait counts from the first change after a copy";
}

}  // namespace
}  // namespace tavelin
