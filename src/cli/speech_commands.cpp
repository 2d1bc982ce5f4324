/*
 * Answers requests for a word's pronunciation or its sound. The arguments are read first, then the
 * shared voice is asked whether it can work, and only after that is the result printed or written
 * to a WAV file. When neither --ipa nor --say has turned up by the end, the caller gets nothing
 * back and goes on.
 */
#include "cli/speech_commands.h"

#include <cstdio>
#include <string>

#include "cli/cli_output.h"
#include "cli/sheet_texts.h"
#include "core/files/file_write.h"
#include "core/speech/voice.h"
#include "core/speech/wav_file.h"

namespace tavelin::cli {

namespace {

int failure(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
  return kExitFailure;
}

}  // namespace

std::optional<int> runSpeechCommand(int argc, char** argv) {
  std::string command, word, output;
  bool haveWord = false, haveOutput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help" || arg == "--version") return std::nullopt;
    if (arg == "--ipa" || arg == "--say") {
      if (!command.empty()) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "only one of --ipa and --say, once"));
      command = arg;
      if (i + 1 >= argc) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option %1 needs a word"), {arg});
      // The next argument is the word even when it begins with a dash: --ipa -o transcribes "-o".
      word = argv[++i];
      haveWord = true;
    } else if (arg == "-o") {
      if (i + 1 >= argc) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o needs a file name"));
      if (haveOutput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o given twice"));
      output = argv[++i];
      haveOutput = true;
    } else if (!command.empty()) {
      return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option %1 takes one word"), {command});
    }
  }
  if (command.empty()) return std::nullopt;
  // An empty argument was given but holds no word, which counts as a failure and not as wrong
  // usage.
  if (!haveWord || word.empty()) return failure(text(command == "--ipa" ? QT_TRANSLATE_NOOP("tavelin-sheet", "no word to transcribe")
                                                                 : QT_TRANSLATE_NOOP("tavelin-sheet", "no word to say")));
  Voice& voice = Voice::shared();
  if (!voice.available()) return failure(voice.unavailableReason());
  if (command == "--ipa") {
    // Checked after the loop, because -o may stand before or after --ipa.
    if (haveOutput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o goes with --say"));
    return writeStandardOutput(voice.ipa(word) + '\n');
  }
  if (!haveOutput || output.empty()) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --say needs -o FILE.wav"));
  const Speech speech = voice.speak(word);
  if (speech.samples.empty()) return failure(text(QT_TRANSLATE_NOOP("tavelin-sheet", "the voice gave no sound for '%1'"), {word}));
  // The WAV bytes are complete in memory before the write begins; an error of 0 means success.
  if (const int error = writeFileSafely(output, wavFileBytes(speech)).error) {
    report(output, error);
    return kExitFailure;
  }
  return 0;
}

}  // namespace tavelin::cli
