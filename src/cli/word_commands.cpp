/*
 * Answers questions about the words of one document: how many bear each mark, which ones bear a
 * given mark, and what flashcards they make. The arguments are gathered first and judged together
 * afterwards; then the document is read once and handed to the chosen command. Without a command
 * the caller gets nothing back and tries its other commands, apart from a stray --unique, which is
 * refused.
 */
#include "cli/word_commands.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/sheet_texts.h"
#include "core/cards/flashcards.h"
#include "core/definitions/wordnet.h"
#include "core/files/document_load.h"
#include "core/sheets/word_marks.h"
#include "core/speech/voice.h"

namespace tavelin::cli {

namespace {

int failure(const std::string& what, int error) {
  report(what, error);
  return kExitFailure;
}

// "all" stands for the four marks together. Other names must match markName() exactly; an unknown
// one gives nullopt, which the caller turns into a usage error.
std::optional<std::vector<WordMark>> marksNamed(const std::string& name) {
  if (name == "all") return std::vector<WordMark>{WordMark::Unmarked, WordMark::Known, WordMark::WellKnown,
                                                 WordMark::Other};
  for (WordMark m : {WordMark::Unmarked, WordMark::Known, WordMark::WellKnown, WordMark::Other})
    if (name == markName(m)) return std::vector<WordMark>{m};
  return std::nullopt;
}

int print(const std::string& text) { return writeStandardOutput(text); }

// The cards' pronunciation, from the voice when there is one.
Pronunciation cardPronunciation() {
  // The voice is asked for only when a card's word needs it.
  return [](std::string_view word) { return Voice::shared().ipa(word); };
}

}  // namespace

std::optional<int> runWordCommand(int argc, char** argv) {
  enum class Command { None, Stats, Words, Cards } command = Command::None;
  bool unique = false;
  bool optionsEnded = false;
  std::vector<std::string> operands;
  std::string unknownOption;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (optionsEnded) {
      operands.push_back(arg);
    } else if (arg == "-h" || arg == "--help" || arg == "--version") {
      return std::nullopt;
    } else if (arg == "--stats" || arg == "--words" || arg == "--cards") {
      const Command c = arg == "--stats" ? Command::Stats : arg == "--words" ? Command::Words : Command::Cards;
      if (command != Command::None)
        return usageError(command == Command::Cards || c == Command::Cards
                              ? QT_TRANSLATE_NOOP("tavelin-sheet", "only one of --cards, --stats and --words, once")
                              : QT_TRANSLATE_NOOP("tavelin-sheet", "only one of --stats and --words, once"));
      command = c;
    } else if (arg == "--unique") {
      unique = true;
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Kept rather than refused at once, because it may belong to another command: in -o
      // sheet.rtf list.txt the -o is unknown here, yet without a word command the arguments are
      // left to the caller.
      if (unknownOption.empty()) unknownOption = arg;
    } else {
      operands.push_back(arg);
    }
  }
  if (command == Command::None) {
    // Refused here because the option has a meaning only together with --words.
    if (unique) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --unique goes with --words"));
    return std::nullopt;
  }
  if (command != Command::Words && unique)
    return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --unique goes with --words"));
  if (!unknownOption.empty())
    return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "unknown option %1"), {unknownOption});
  // A file alone for --stats, a mark and then a file for the other two.
  const std::size_t wanted = command == Command::Stats ? 1 : 2;
  if (operands.size() < wanted)
    return usageError(command == Command::Stats   ? QT_TRANSLATE_NOOP("tavelin-sheet", "option --stats needs a file")
                      : command == Command::Words ? QT_TRANSLATE_NOOP("tavelin-sheet", "option --words needs a mark and a file")
                                                  : QT_TRANSLATE_NOOP("tavelin-sheet", "option --cards needs a mark and a file"));
  if (operands.size() > wanted) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "only one document, please"));

  // Stays empty for --stats. The other two commands dereference it below, which holds because an
  // unknown mark has already returned.
  std::optional<std::vector<WordMark>> marks;
  if (command != Command::Stats) {
    marks = marksNamed(operands[0]);
    if (!marks)
      return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "unknown mark %1 (unmarked, known, well-known, other, all)"),
                        {operands[0]});
  }
  // The file is the last operand in both forms: operands[0] when there is one, operands[1] when
  // there are two.
  const std::string& path = operands.back();
  DocumentFileResult file = readDocumentFile(path);
  if (file.error != 0) return failure(path, file.error);
  // The loaded content is moved into the model, so file.document must not be used from here on.
  const Document document = documentModel(std::move(file.document));

  if (command == Command::Words) {
    // One word a line, as they are found.
    StandardOutput out;
    forEachWordWithMarks(document, *marks, unique, [&out](std::string_view word) {
      out.add(word);
      out.add("\n");
    });
    return out.finish();
  }
  if (command == Command::Cards)
    return print(flashcardFileText(
        flashcardsOf(document, *marks, *openWordNet(defaultWordNetFolder()), cardPronunciation())));
  // Reached only for --stats, since the other commands have returned.
  const MarkCounts counts = countMarks(document);
  std::string text;
  for (WordMark m : {WordMark::Unmarked, WordMark::Known, WordMark::WellKnown, WordMark::Other})
    text += std::string(markName(m)) + '\t' + std::to_string(counts[m]) + '\n';
  text += "words\t" + std::to_string(counts.words()) + '\n';
  return print(text);
}

}  // namespace tavelin::cli
