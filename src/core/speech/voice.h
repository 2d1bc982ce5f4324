// The voice: a word's pronunciation in the IPA of American English and the
// word spoken, from the espeak-ng library. The library is loaded at the first
// use; without it (or its data) the voice says why and gives nothing. One voice
// serves the whole program, from any thread, one request at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavelin {

// Mono 16-bit samples at their rate.
struct Speech {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
  double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// The Debian packages the voice needs, for the messages.
inline constexpr const char* kSpeechPackages = "libespeak-ng1 and espeak-ng-data";

class Voice {
 public:
  static Voice& shared();

  bool available();
  // Why there is no voice, in English; "" when there is one.
  std::string unavailableReason();
  // The IPA of `text`, its clauses joined by blanks; "" without a voice or for empty text.
  std::string ipa(std::string_view text);
  // The rate of the voice's samples; 0 without a voice.
  int sampleRate();
  // `text` spoken; no samples without a voice.
  Speech speak(std::string_view text);

 private:
  Voice() = default;
};

}  // namespace tavelin
