// The voice through tavelin-sheet: --ipa agrees with espeak-ng's own command
// on common words, --say writes a WAV file of a spoken word, read back here by
// the format's header and samples; the WAV writer on known samples.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../run_program.h"
#include "core/speech/voice.h"
#include "core/speech/wav_file.h"

namespace {

namespace fs = std::filesystem;
using tavelin::testing::runProgram;

// The tests run the built program itself, so it must be built before they start.
const std::string kProgram = std::string(TAVELIN_BINARY_DIR) + "/src/cli/tavelin-sheet";

std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  // Goes from the highest byte down, so the bytes 80 3E 00 00 give 0x3E80, which is 16000. Reading
  // past the end throws instead of returning stray memory.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b.at(at + std::size_t(i)));
  return v;
}

struct Wav {
  // The zeros stay when a file has no format chunk, and the callers' checks on rate and format
  // then fail.
  std::uint32_t rate = 0, channels = 0, bits = 0, format = 0;
  std::vector<std::int16_t> samples;
};

// Reads a RIFF WAVE file chunk by chunk; fails the test on anything malformed.
Wav readWav(const std::string& b) {
  Wav w;
  EXPECT_GE(b.size(), 44u);
  // The size check above does not stop the function, so this one guards the reads that follow. A
  // fatal assertion cannot be used in a function that returns a value.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << "not a RIFF WAVE file";
    return w;
  }
  // The RIFF size leaves out the first eight bytes, which are the tag and the size itself.
  EXPECT_EQ(le(b, 4, 4), b.size() - 8);
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string id = b.substr(at, 4);
    const std::uint32_t size = le(b, at + 4, 4);
    if (at + 8 + size > b.size()) {
      ADD_FAILURE() << "chunk " << id << " runs past the end";
      break;
    }
    if (id == "fmt ") {
      w.format = le(b, at + 8, 2);
      w.channels = le(b, at + 10, 2);
      w.rate = le(b, at + 12, 4);
      // The factor 2 is the bytes of a 16-bit sample: one channel at 16000 needs 32000 bytes a
      // second.
      EXPECT_EQ(le(b, at + 16, 4), w.rate * w.channels * 2);  // bytes a second
      EXPECT_EQ(le(b, at + 20, 2), w.channels * 2);           // block align
      w.bits = le(b, at + 22, 2);
    } else if (id == "data") {
      // The condition leaves out an odd last byte, and the cast turns 0xFFFF into -1.
      for (std::size_t i = 0; i + 1 < size; i += 2) w.samples.push_back(std::int16_t(le(b, at + 8 + i, 2)));
    }
    // Chunks start at even offsets. A chunk of 5 bytes is followed by one byte of padding, so the
    // next begins 8 + 5 + 1 bytes on.
    at += 8 + size + (size & 1);
  }
  return w;
}

class SpeechCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tavelin::Voice::shared().available()) GTEST_SKIP() << tavelin::Voice::shared().unavailableReason();
    std::string pattern = (fs::temp_directory_path() / "tavelin-speech-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the folder's name is known only
    // after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The path is still empty when SetUp skipped the test before making a folder.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(SpeechCommandTest, IpaOfCommonWordsIsEspeakNgsOwn) {
  const char* espeak = "/usr/bin/espeak-ng";
  if (!fs::exists(espeak)) GTEST_SKIP() << "espeak-ng's command is not installed (tools/deps.sh test)";
  // Function words too: said alone, they take a stress the dictionary does not give them.
  const char* words[] = {"the",   "of",    "and",   "to",     "into",  "our",   "but",      "word",
                         "abate", "people", "year",  "water",  "think", "school", "through", "believe",
                         "study", "answer", "sheet", "colour", "eight", "thought", "language", "important",
                         "vocabulary", "ocean", "knowledge", "measure", "weather", "laissez-faire"};
  for (const char* word : words) {
    SCOPED_TRACE(word);
    const auto ours = runProgram(kProgram, {"--ipa", word}, dir_);
    const auto theirs = runProgram(espeak, {"-q", "--ipa", "-v", "en-us", word}, dir_);
    EXPECT_EQ(ours.exitCode, 0) << ours.err;
    // Only leading spaces are removed, so the rest, line end included, must match exactly.
    std::string expected = theirs.out;
    while (!expected.empty() && (expected.front() == ' ')) expected.erase(0, 1);
    EXPECT_EQ(ours.out, expected);
  }
  const auto empty = runProgram(kProgram, {"--ipa", ""}, dir_);
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.out, "");
  EXPECT_NE(empty.err, "");
}

TEST_F(SpeechCommandTest, SayWritesAWavOfTheSpokenWord) {
  const fs::path file = dir_ / "a.wav";
  const auto said = runProgram(kProgram, {"--say", "abate", "-o", file.string()}, dir_);
  ASSERT_EQ(said.exitCode, 0) << said.err;
  const Wav w = readWav(tavelin::testing::readWholeFileForTest(file));
  EXPECT_EQ(w.format, 1u);  // PCM
  EXPECT_EQ(w.channels, 1u);
  EXPECT_EQ(w.bits, 16u);
  ASSERT_GT(w.rate, 0u);
  // Samples divided by rate is the length in seconds because the file was just checked to have one
  // channel.
  const double seconds = double(w.samples.size()) / w.rate;
  EXPECT_GE(seconds, 0.2);
  EXPECT_LE(seconds, 2.0);
  double energy = 0;
  for (const std::int16_t s : w.samples) energy += double(s) * s;
  // The lower bound of 1 makes an empty recording come out as 0, which fails below, instead of
  // dividing by zero.
  const double rms = std::sqrt(energy / double(std::max<std::size_t>(1, w.samples.size())));
  EXPECT_GT(rms, 300.0) << "the word is silent";  // of 32767; speech is some thousands

  // A missing output file is a usage error with its own exit code, 2, unlike the 1 for an empty
  // word.
  const auto noFile = runProgram(kProgram, {"--say", "abate"}, dir_);
  EXPECT_EQ(noFile.exitCode, 2);
}

TEST(WavFile, HoldsTheSamplesLittleEndianAfterAPcmHeader) {
  const tavelin::Speech speech{16000, {0, 1, -1, 32767, -32768}};
  const std::string bytes = tavelin::wavFileBytes(speech);
  // Five samples of two bytes follow the 44-byte header.
  ASSERT_EQ(bytes.size(), 44u + 10u);
  const Wav w = readWav(bytes);
  EXPECT_EQ(w.rate, 16000u);
  EXPECT_EQ(w.samples, speech.samples);
  // Looks at the raw bytes of the first two samples, 0 and 1, so the byte order is checked without
  // the reader above.
  EXPECT_EQ(bytes.substr(44, 4), std::string("\x00\x00\x01\x00", 4));
}

}  // namespace
