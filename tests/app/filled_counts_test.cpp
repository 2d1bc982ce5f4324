// The word counts a fill makes as it goes: the same, block by block, as a
// recount of the filled document, and taken by the word progress only while
// nothing has changed the document since.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/document/document_bridge.h"
#include "app/document/filled_counts.h"
#include "app/panels/word_progress.h"
#include "core/sheets/word_marks.h"

namespace tavelin {
namespace {

// The formats differ in colour alone, so a difference in the counts of two runs comes from their
// colour or their text.
CharFormat colored(TextColor c) {
  CharFormat f;
  f.fontName = "Arial";
  f.halfPoints = 24;
  f.bold = true;
  f.color = c;
  return f;
}
const CharFormat kBlack = colored(TextColor::rgb(0, 0, 0));
const CharFormat kSilver = colored(TextColor::rgb(192, 192, 192));
const CharFormat kBlue = colored(TextColor::rgb(0, 0, 255));
const CharFormat kAuto = colored(TextColor::autoColor());

// The text is taken by value and moved on, which spares a copy of the run of over a million
// letters below.
Run run(std::string text, const CharFormat& f) { return Run{std::move(text), f}; }

Paragraph para(std::vector<Run> runs, Alignment a = Alignment::Left) { return Paragraph{a, std::move(runs)}; }

// The list is assigned, not added to, so no paragraph that a new Document may start with is left
// in the model.
Document docOf(std::vector<Paragraph> paragraphs) {
  Document d;
  d.paragraphs = std::move(paragraphs);
  return d;
}

// A paragraph of `runs` runs, "ab" "ate " in turn, each word across a silver and a black run.
Paragraph manyRuns(int runs) {
  // Even runs are silver "ab" and odd ones black "ate ", so 5000 runs make 2500 words, and 9001
  // make 4500 and end in a lone "ab".
  Paragraph p;
  for (int i = 0; i < runs; ++i) p.runs.push_back(run(i % 2 ? "ate " : "ab", i % 2 ? kBlack : kSilver));
  return p;
}

// What a recount gives for each block of the document.
std::vector<ParagraphMarkCounts> recounted(const QTextDocument& doc) {
  // This goes back from the finished blocks to paragraphs and counts those, independently of what
  // the fill noted. An empty block gets its entry too, so the index is the block's number.
  std::vector<ParagraphMarkCounts> counts;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    counts.emplace_back(countMarks(paragraphFromBlock(b)));
  return counts;
}

// As text, a failed comparison shows all the numbers; counts of 2 and 0 read "[2 0 ]". "none" can
// never equal a recount, since a QTextDocument has at least one block.
std::string describe(const std::optional<std::vector<ParagraphMarkCounts>>& counts) {
  if (!counts) return "none";
  std::string s;
  for (const ParagraphMarkCounts& c : *counts) {
    s += "[";
    for (std::uint32_t n : c.byMark) s += std::to_string(n) + " ";
    s += "]";
  }
  return s;
}

// Each model or list of lines is filled into a new document, and the counts left by the fill are
// compared with a recount at once, before anything can change the document. In the second case
// "ab" and "ate" form one word across silver and black, and "x" and "-ray" one across blue and
// automatic.
TEST(FilledCounts, AFillCountsEveryBlockAsARecountWould) {
  const struct {
    const char* name;
    Document model;
  } cases[] = {
      {"no paragraph", Document{}},
      {"marks, and a word across runs of two marks",
       docOf({para({run("   001   ab", kSilver), run("ate  ", kBlack), run("x", kBlue), run("-ray zeal", kAuto)})})},
      {"empty paragraphs first, between and last",
       docOf({para({}), para({run("abate", kBlack)}), para({}), para({}), para({run("zeal", kBlue)}), para({})})},
      {"alignments that change and stay",
       docOf({para({run("one", kBlack)}, Alignment::Center), para({run("two", kBlack)}, Alignment::Center),
              para({run("three", kSilver)}), para({run("four", kSilver)}, Alignment::Right)})},
      {"line breaks and what a block cannot hold",
       docOf({para({run("don\n't a\rb c\xE2\x80\xA9" "d", kSilver), run("e\xEF\xB7\x90" "f", kBlack)})})},
      {"more runs than the fill holds back", docOf({para({run("x", kBlue)}), manyRuns(9001), para({run("zeal", kAuto)})})},
      {"more text than the fill holds back",
       docOf({para({run(std::string(1200000, 'a') + " zeal", kSilver), run("ab", kBlue), run("ate", kBlack)},
                   Alignment::Justify),
              para({})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTextDocument qt;
    fillTextDocument(qt, c.model);
    const std::optional<std::vector<ParagraphMarkCounts>> filled = FilledMarkCounts::take(qt);
    EXPECT_EQ(describe(filled), describe(recounted(qt)));
    // The take above has used the counts up, so a second one must come back empty.
    EXPECT_FALSE(FilledMarkCounts::take(qt)) << "taken once only";
  }

  // The same comparison for the filler that works from plain lines in a single format. The
  // expected counts again come from the document, so a row needs no numbers of its own.
  const struct {
    const char* name;
    std::vector<std::string> lines;
    bool endWithEmptyLine;
  } lists[] = {
      {"lines and the empty last line", {"   001   abate   zeal", "", "x-ray"}, true},
      {"lines only", {"abate", "zeal"}, false},
      {"no line", {}, true},
  };
  QTextCharFormat silver = toQt(kSilver);
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    QTextDocument qt;
    fillWithLines(qt, l.lines, silver, l.endWithEmptyLine);
    EXPECT_EQ(describe(FilledMarkCounts::take(qt)), describe(recounted(qt)));
  }
}

// Each change is made between the fill and the take, where counts that are kept too long would be
// out of date.
TEST(FilledCounts, AChangeAfterTheFillHasTheDocumentCountedAfresh) {
  const Document model = docOf({para({run("abate zeal", kBlack)}), para({run("acumen", kSilver)})});
  const struct {
    const char* name;
    std::function<void(QTextDocument&)> change;
  } changes[] = {
      {"typing", [](QTextDocument& d) { QTextCursor(&d).insertText("abscond "); }},
      {"a mark", [](QTextDocument& d) {
         // A new cursor stands at 0, so this selects "abate" and recolours it. The letters stay
         // the same and only the mark differs, so comparing texts would not notice this change.
         QTextCursor c(&d);
         c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
         c.setCharFormat(toQt(kBlue));
       }},
      {"a fill of plain lines after the filler", [](QTextDocument& d) {
         // This is a fill as well and may leave counts of its own, which then have to be those of
         // the three new lines and not of the model.
         fillWithLines(d, {"one", "two words", "three"}, QTextCharFormat(), false);
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    QTextDocument qt;
    fillTextDocument(qt, model);
    c.change(qt);
    const std::optional<std::vector<ParagraphMarkCounts>> kept = FilledMarkCounts::take(qt);
    // Having no counts is a right answer here, and so are counts that match the document as it is
    // now. Only stale ones fail.
    if (kept) {
      EXPECT_EQ(describe(kept), describe(recounted(qt)));
    }
    // Whatever the fill left has been taken above, so the progress has to arrive at its numbers
    // from the document itself.
    WordProgress progress;
    progress.attach(&qt);
    EXPECT_EQ(progress.counts(), countMarks(documentFromText(qt)));
  }
}

// Here nothing takes the counts between the fill and attach, so the progress can start from those
// of the fill. Right totals could still hide counts kept for the wrong blocks; removing the blocks
// one at a time brings that out.
TEST(FilledCounts, TheWordProgressOfAFilledDocumentFollowsEachOfItsBlocks) {
  const Document model =
      docOf({para({run("abate ", kBlack), run("zeal", kSilver)}), para({}), manyRuns(5000),
             para({run("x", kBlue), run("-ray acumen", kBlack)}, Alignment::Center), para({run("don't", kAuto)})});
  QTextDocument qt;
  qt.documentLayout();  // a document tells its changes once it has a layout
  fillTextDocument(qt, model);
  WordProgress progress;
  progress.attach(&qt);
  EXPECT_EQ(progress.counts(), countMarks(documentFromText(qt)));
  // Each block in turn taken away: what goes is the count kept for it.
  while (qt.blockCount() > 1) {
    QTextCursor c(&qt);
    // The selection runs from the document's start to that of the second block, so it includes the
    // paragraph break. Without the break the text would go but the block would stay, and the loop
    // would not end. The five blocks take four rounds.
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    // The assertion stops at the first wrong total, because every later one would carry the same
    // error.
    ASSERT_EQ(progress.counts(), countMarks(documentFromText(qt))) << qt.blockCount() << " blocks left";
  }
}

}  // namespace
}  // namespace tavelin
