#include "core/speech/voice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "core/speech/library_symbol.h"

namespace tavelin {

namespace {

// The library's functions, looked up by name in the loaded library.
struct Espeak {
  decltype(&espeak_ng_InitializePath) initializePath = nullptr;
  decltype(&espeak_ng_Initialize) initialize = nullptr;
  decltype(&espeak_ng_InitializeOutput) initializeOutput = nullptr;
  decltype(&espeak_ng_SetVoiceByName) setVoiceByName = nullptr;
  decltype(&espeak_ng_GetSampleRate) sampleRate = nullptr;
  decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
  decltype(&espeak_ng_Synthesize) synthesize = nullptr;
  decltype(&espeak_ng_Synchronize) synchronize = nullptr;
  decltype(&espeak_TextToPhonemes) textToPhonemes = nullptr;
  decltype(&espeak_ng_ClearErrorContext) clearErrorContext = nullptr;
  decltype(&espeak_SetPhonemeTrace) setPhonemeTrace = nullptr;
};

constexpr const char* kLibrary = "libespeak-ng.so.1";
constexpr const char* kVoiceName = "en-us";

struct State {
  std::mutex mutex;
  bool tried = false;
  bool ready = false;
  std::string reason;
  Espeak e;
  Speech* collecting = nullptr;  // where the synthesis callback puts samples
};

State& state() {
  static State s;
  return s;
}

int collect(short* samples, int count, espeak_EVENT*) {
  if (samples && count > 0 && state().collecting)
    state().collecting->samples.insert(state().collecting->samples.end(), samples, samples + count);
  return 0;
}

// Loads and starts the library once; the caller holds the mutex.
bool ready(State& s) {
  if (s.tried) return s.ready;
  s.tried = true;
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    s.reason = std::string("The speech library is not installed (") + kSpeechPackages + ").";
    return false;
  }
  Espeak& e = s.e;
  const bool all = findSymbol(library, "espeak_ng_InitializePath", e.initializePath) &&
                   findSymbol(library, "espeak_ng_Initialize", e.initialize) &&
                   findSymbol(library, "espeak_ng_InitializeOutput", e.initializeOutput) &&
                   findSymbol(library, "espeak_ng_SetVoiceByName", e.setVoiceByName) &&
                   findSymbol(library, "espeak_ng_GetSampleRate", e.sampleRate) &&
                   findSymbol(library, "espeak_SetSynthCallback", e.setSynthCallback) &&
                   findSymbol(library, "espeak_ng_Synthesize", e.synthesize) &&
                   findSymbol(library, "espeak_ng_Synchronize", e.synchronize) &&
                   findSymbol(library, "espeak_TextToPhonemes", e.textToPhonemes) &&
                   findSymbol(library, "espeak_ng_ClearErrorContext", e.clearErrorContext) &&
                   findSymbol(library, "espeak_SetPhonemeTrace", e.setPhonemeTrace);
  if (!all) {
    s.reason = "The speech library is too old: it lacks a function Tavelin needs.";
    return false;
  }
  e.initializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  // The library's own start-up would end the program when its data is missing; this one reports it.
  if (e.initialize(&context) != ENS_OK) {
    if (context) e.clearErrorContext(&context);
    s.reason = std::string("The speech data is not installed (") + kSpeechPackages + ").";
    return false;
  }
  // Samples come back to the program, which plays them itself: no sound device is opened here.
  if (e.initializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) != ENS_OK ||
      e.setVoiceByName(kVoiceName) != ENS_OK) {
    s.reason = "The speech library has no American English voice.";
    return false;
  }
  e.setSynthCallback(collect);
  s.ready = true;
  return true;
}

}  // namespace

Voice& Voice::shared() {
  static Voice voice;
  return voice;
}

bool Voice::available() {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  return ready(s);
}

std::string Voice::unavailableReason() {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  return ready(s) ? std::string() : s.reason;
}

namespace {

// Adds the clauses of `text` (one a line or several) to `out`, trimmed, joined by blanks.
void addClauses(std::string_view text, std::string& out) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\r')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\r')) piece.remove_suffix(1);
    if (piece.empty()) continue;
    if (!out.empty()) out += ' ';
    out += piece;
  }
}

// The primary stress mark of the IPA, U+02C8.
constexpr std::string_view kPrimaryStress = "\xCB\x88";

}  // namespace

std::string Voice::ipa(std::string_view text) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  if (text.empty() || !ready(s)) return {};
  const std::string zeroEnded(text);
  const void* at = zeroEnded.c_str();
  std::string out;
  // The dictionary's pronunciation, one clause at a time, up to the end of the text.
  while (at) {
    const char* clause = s.e.textToPhonemes(&at, espeakCHARS_UTF8, espeakPHONEMES_IPA);
    if (!clause) break;
    addClauses(clause, out);
  }
  if (out.find(kPrimaryStress) != std::string::npos) return out;
  // A word without a stress of its own ("the", "into") takes one when it is said
  // alone; only speaking it tells which, so it is spoken and its phonemes kept.
  char* traced = nullptr;
  std::size_t tracedSize = 0;
  FILE* trace = ::open_memstream(&traced, &tracedSize);
  if (!trace) return out;
  Speech unused;
  s.collecting = &unused;
  s.e.setPhonemeTrace(espeakPHONEMES_IPA, trace);
  if (s.e.synthesize(zeroEnded.c_str(), zeroEnded.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr) == ENS_OK)
    s.e.synchronize();
  s.e.setPhonemeTrace(0, nullptr);
  s.collecting = nullptr;
  std::fclose(trace);
  std::string spoken;
  if (traced) addClauses(std::string_view(traced, tracedSize), spoken);
  std::free(traced);
  return spoken.empty() ? out : spoken;
}

int Voice::sampleRate() {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  return ready(s) ? s.e.sampleRate() : 0;
}

Speech Voice::speak(std::string_view text) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  Speech speech;
  if (text.empty() || !ready(s)) return speech;
  speech.sampleRate = s.e.sampleRate();
  const std::string zeroEnded(text);
  s.collecting = &speech;
  if (s.e.synthesize(zeroEnded.c_str(), zeroEnded.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     nullptr) == ENS_OK)
    s.e.synchronize();
  s.collecting = nullptr;
  return speech;
}

}  // namespace tavelin
