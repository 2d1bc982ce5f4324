// tavelin-sheet: turns a word list into its study sheet on the command line,
// as text on standard output, as an RTF document or as a PDF; prints the text of a document.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/define_command.h"
#include "cli/sheet_pdf.h"
#include "cli/sheet_texts.h"
#include "cli/speech_commands.h"
#include "cli/text_command.h"
#include "cli/word_commands.h"
#include "core/files/file_read.h"
#include "core/files/file_identity.h"
#include "core/files/file_write.h"
#include "core/files/save_journal.h"
#include "core/model/rich_text.h"
#include "core/rtf/rtf_writer.h"
#include "core/sheets/sheet_stream.h"
#include "core/sheets/study_sheet.h"

namespace {

using tavelin::cli::kExitFailure;
using tavelin::cli::kProgram;
using tavelin::cli::report;
using tavelin::cli::text;
using tavelin::cli::usageError;

// The face the program's sheets are set in when nothing else was chosen.
constexpr const char* kSheetFace = "MS Sans Serif";
// A PDF is read as it looks: its columns line up only in a fixed-pitch face,
// the one the editor shows for "CBT".
constexpr const char* kPdfSheetFace = "CBT";
// In half points: 24 / 2 = the 12 points that the help promises.
constexpr int kSheetHalfPoints = 24;

// The help in three parts, the middle one only where PDF output is built in.
constexpr const char* kUsage = QT_TRANSLATE_NOOP("tavelin-sheet",
    "Usage: tavelin-sheet [-o SHEET.rtf] WORDLIST\n"
    "       tavelin-sheet -o SHEET --face NAME WORDLIST\n"
    "       tavelin-sheet --text [--dropped] FILE\n"
    "       tavelin-sheet --stats FILE\n"
    "       tavelin-sheet --words MARK [--unique] FILE\n"
    "       tavelin-sheet --cards MARK FILE\n"
    "       tavelin-sheet --define WORD\n"
    "       tavelin-sheet --ipa WORD\n"
    "       tavelin-sheet --say WORD -o FILE.wav\n"
    "\n"
    "Turns WORDLIST, a text file with one word per line, into a study sheet:\n"
    "four words to a row in columns of 20 characters, rows labelled 001, 050,\n"
    "100, 150, 200, 201, 250 and so on.\n"
    "\n"
    "Without -o the sheet's rows go to standard output as UTF-8, one per line.\n"
    "\n"
    "  -o SHEET.rtf   write the sheet as an RTF document (bold, 12 point, black)\n"
    "                 instead; an existing SHEET.rtf stays whole until the new\n"
    "                 one is, and keeps its other names, owner, group, mode,\n"
    "                 ACLs and attributes; it may not be WORDLIST itself\n");
// Used only when TAVELIN_SHEET_PDF is defined; maybe_unused keeps the other builds free of a
// warning.
[[maybe_unused]] constexpr const char* kUsagePdf = QT_TRANSLATE_NOOP("tavelin-sheet",
    "  -o SHEET.pdf   write the sheet as a PDF, as File > Export as PDF does: A4\n"
    "                 or Letter by the locale, the list's name and the page\n"
    "                 number at the foot of every page; needs no display. Its\n"
    "                 columns line up: the face is the fixed-pitch one that\n"
    "                 Tavelin shows for CBT (F6)\n");
// The wording is also the key of its translation: after a change here, this part of the help shows
// in English until the table has the new text.
constexpr const char* kUsageRest = QT_TRANSLATE_NOOP("tavelin-sheet",
    "  --face NAME    with -o: set the sheet in the face NAME instead\n"
    "  --text FILE    print the text of FILE as Tavelin opens it as a document:\n"
    "                 RTF by its content, else plain text; UTF-8, one line per\n"
    "                 paragraph, a line break inside a paragraph as a line end,\n"
    "                 tabs as tabs. A word list prints as the text it holds.\n"
    "  --dropped      with --text: print instead what FILE holds that Tavelin\n"
    "                 does not keep, a kind and a count on each line, tab-\n"
    "                 separated: pictures, objects, shapes, tables,\n"
    "                 headers-footers, links (only kinds it holds)\n"
    "  --stats FILE   print the counts of FILE's words by mark, a name and a\n"
    "                 number on each line, tab-separated: unmarked, known,\n"
    "                 well-known, other, and words (all of them)\n"
    "  --words MARK FILE\n"
    "                 print FILE's words of one MARK (unmarked, known,\n"
    "                 well-known, other or all) as UTF-8, one per line, in\n"
    "                 document order\n"
    "  --unique       with --words: leave out repeated words\n"
    "  --cards MARK FILE\n"
    "                 print flashcards of FILE's words of one MARK for Anki's\n"
    "                 text import: header lines, then per word its meaning\n"
    "                 from WordNet as HTML, its pronunciation and the tags\n"
    "                 tavelin and the mark, tab-separated; repeats left out\n"
    "                 FILE is any document Tavelin opens: RTF, else plain text.\n"
    "                 Black words are unmarked, silver known, blue well known;\n"
    "                 a sheet's row numbers are not words.\n"
    "  --define WORD  print WORD's senses from WordNet: its base form, then for\n"
    "                 each part of speech the numbered senses with examples and\n"
    "                 synonyms (needs Debian's wordnet-base package)\n"
    "  --ipa WORD     print WORD's pronunciation in the IPA of American English\n"
    "  --say WORD -o FILE.wav\n"
    "                 write WORD spoken as a WAV file (16-bit PCM, one channel);\n"
    "                 both need Debian's libespeak-ng1 and espeak-ng-data\n"
    "  -h, --help     show this help\n"
    "      --version  show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written or is\n"
    "no text document (binary), 2 for wrong usage.\n");

// The parts are translated one by one and joined afterwards, because text() finds an entry by the
// whole English string; the joined help would match none and stay English.
std::string usage() {
#ifdef TAVELIN_SHEET_PDF
  return text(kUsage) + text(kUsagePdf) + text(kUsageRest);
#else
  return text(kUsage) + text(kUsageRest);
#endif
}

// Each row becomes one run in the same format and a paragraph of its own. The black is set
// outright; it is the colour that the help gives for unmarked words.
tavelin::Document sheetDocument(std::string_view wordList, const std::string& face) {
  tavelin::CharFormat format;
  format.fontName = face;
  format.halfPoints = kSheetHalfPoints;
  format.bold = true;
  format.color = tavelin::TextColor::rgb(0, 0, 0);

  // Row by row into the document: no list of all rows beside it.
  tavelin::DocumentBuilder doc;
  // The run must come before endParagraph(), which closes the paragraph that the row was put in. A
  // list that yields no rows leaves just the closing paragraph below.
  tavelin::forEachStudySheetRow(wordList, [&](std::string_view row) {
    doc.run(std::string(row), format);
    doc.endParagraph(tavelin::Alignment::Left);
  });
  // The editor's sheet ends with a line break after its last row.
  doc.endParagraph(tavelin::Alignment::Left);
  return doc.take();
}

// Writes the sheet of the list in the file to standard output, each row with
// its line end, as the file's pieces are read: 0, or kExitFailure once a read
// or a write failed.
int writeSheetText(const std::string& list) {
  // Declared before the sheet, whose callback holds a reference to it, so it is destroyed after
  // the sheet.
  tavelin::cli::StandardOutput out;
  tavelin::StudySheetStream sheet([&out](std::string_view row) {
    out.add(row);
    out.add("\n");
  });
  const int error = tavelin::readFileInPieces(list, tavelin::kMaxWordListBytes,
                                              [&sheet](std::string_view piece) { sheet.add(piece); });
  if (error != 0) {
    // The rows made before the failure are written all the same.
    out.finish();
    report(list, error);
    return kExitFailure;
  }
  // Reached only when the whole list has been read; after a failed read, the rows already passed
  // on are all that is printed.
  sheet.finish();
  return out.finish();
}

// An interrupted save of the output is put back before the output is written.
void restoreInterruptedSaveOf(const std::string& output) {
  // A save that cannot be restored is reported and the loop goes on to the next one. Nothing is
  // returned, so the caller writes the output in either case.
  for (const tavelin::InterruptedSave& save : tavelin::interruptedSaves(output)) {
    if (const int error = tavelin::restoreInterruptedSave(save)) {
      report(output, error);
      continue;
    }
    const std::string restored = text(QT_TRANSLATE_NOOP(
        "tavelin-sheet", "its last save was interrupted; the version from before that save is restored"));
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, output.c_str(), restored.c_str());
  }
}

// Offers the arguments to the word commands, then to the speech commands, and parses them itself
// only when both return nothing. The checks on how options combine come after the loop, so the
// order of the options makes no difference to them. For a sheet, neither the list's content nor
// the output is touched before those checks have passed.
int run(int argc, char** argv) {
  // A status of 0 ends the run too: the test is whether there is a status, not what it is.
  if (const std::optional<int> status = tavelin::cli::runWordCommand(argc, argv)) return *status;
  if (const std::optional<int> status = tavelin::cli::runSpeechCommand(argc, argv)) return *status;
  std::string input;
  std::string output;
  bool haveInput = false;
  bool haveOutput = false;
  std::optional<std::string> face;
  bool printText = false;
  bool dropped = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Acts as soon as it is reached, so a mistake further left is reported instead: -x --help ends
    // with the unknown option -x.
    if (!optionsEnded && (arg == "-h" || arg == "--help")) return tavelin::cli::writeStandardOutput(usage());
    if (!optionsEnded && arg == "--version")
      return tavelin::cli::writeStandardOutput(std::string(kProgram) + " " + TAVELIN_VERSION + "\n");
    // Needs exactly one argument after it. With --define storm, argc is 3 and i is 1: i + 1 = 2 is
    // in range and i + 2 = 3 is not below argc, so the word is accepted.
    if (!optionsEnded && arg == "--define") {
      if (i + 1 >= argc) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --define needs a word"));
      if (i + 2 < argc) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --define takes one word"));
      return tavelin::defineCommand(kProgram, argv[i + 1]);
    }
    // From here on a name such as -list.txt is a file and not an option; a second "--" would be a
    // file name as well.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && arg == "--text") {
      printText = true;
    } else if (!optionsEnded && arg == "--dropped") {
      dropped = true;
    } else if (!optionsEnded && arg == "-o") {
      if (i + 1 >= argc) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o needs a file name"));
      if (haveOutput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o given twice"));
      // The next argument is taken whatever it looks like, and ++i keeps the loop from reading it
      // again as the input. An empty name passes here and is refused after the loop.
      output = argv[++i];
      haveOutput = true;
    } else if (!optionsEnded && arg == "--face") {
      // The bounds test comes first, so argv[i + 1] is looked into only when it exists. A second
      // --face replaces the first.
      if (i + 1 >= argc || argv[i + 1][0] == '\0')
        return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --face needs a face name"));
      face = argv[++i];
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      // A single "-" does not come here, since its size is 1; it is taken as a file name.
      return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "unknown option %1"), {arg});
    } else {
      // The flag, not input.empty(), tells whether a file was named, so an empty argument counts
      // as one too.
      if (haveInput)
        return usageError(printText ? QT_TRANSLATE_NOOP("tavelin-sheet", "only one document, please")
                                    : QT_TRANSLATE_NOOP("tavelin-sheet", "only one word list, please"));
      input = arg;
      haveInput = true;
    }
  }
  if (printText) {
    if (haveOutput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o cannot be used with --text"));
    if (face) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --face cannot be used with --text"));
    if (!haveInput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "no document given"));
    return dropped ? tavelin::cli::printDroppedContent(input) : tavelin::cli::printDocumentText(input);
  }
  if (dropped) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --dropped needs --text"));
  if (!haveInput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "no word list given"));
  if (haveOutput && output.empty())
    return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option -o needs a file name"));
  // Rows printed as plain text carry no face, so the option would have no effect.
  if (face && !haveOutput) return usageError(QT_TRANSLATE_NOOP("tavelin-sheet", "option --face goes with -o"));
  // Must stand before the restore and the write below: both may change the output, which in this
  // case is the list itself.
  if (haveOutput && tavelin::namesSameFile(input, output)) {
    const std::string why = text(QT_TRANSLATE_NOOP("tavelin-sheet", "the output would replace the input"));
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, output.c_str(), why.c_str());
    return kExitFailure;
  }
  if (haveOutput) restoreInterruptedSaveOf(output);

  // Without -o the rows are printed while the list is being read; the two document formats need
  // the whole sheet first.
  if (!haveOutput) return writeSheetText(input);
  const bool pdf = tavelin::isPdfName(output);
  tavelin::Document sheet;
  {
    // The list is let go of once the sheet is made from it.
    const tavelin::FileReadResult file = tavelin::readWholeFile(input, tavelin::kMaxWordListBytes);
    if (file.error != 0) {
      report(input, file.error);
      return kExitFailure;
    }
    // A face from --face wins; otherwise the output's name decides, with CBT for a PDF and MS Sans
    // Serif for RTF.
    sheet = sheetDocument(file.bytes, face.value_or(pdf ? kPdfSheetFace : kSheetFace));
  }
  if (pdf) {
    std::string reason;
    // The PDF gets the list's name without its folders: for lists/unit1.txt the slash is at 5 and
    // substr(6) gives unit1.txt.
    const std::size_t slash = input.find_last_of('/');
    // The sheet is handed over with std::move, so nothing below may use its content; both ways out
    // of this branch return without doing so.
    if (tavelin::writeSheetPdf(std::move(sheet), output, slash == std::string::npos ? input : input.substr(slash + 1),
                               &reason))
      return 0;
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, output.c_str(), reason.c_str());
    return kExitFailure;
  }
  const std::string rtf = tavelin::writeRtf(sheet);
  if (const int error = tavelin::writeFileSafely(output, rtf).error) {
    report(output, error);
    return kExitFailure;
  }
  return 0;
}

}  // namespace

// Each return of run() leads to the fclose below, which flushes what stdio still holds. A full
// disk may show up only there, so a failed close turns a status of 0 into kExitFailure; a status
// that already tells of a failure is kept.
int main(int argc, char** argv) {
  // A file-size limit must fail the write with its reason, not kill the program half way.
  std::signal(SIGXFSZ, SIG_IGN);
  const int status = run(argc, argv);
  // Whatever stdio still holds for standard output must reach it too.
  if (std::fclose(stdout) != 0 && status == 0) {
    report(text(QT_TRANSLATE_NOOP("tavelin-sheet", "standard output")), errno);
    return kExitFailure;
  }
  return status;
}
