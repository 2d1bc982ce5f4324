/*
 * Plays 16-bit mono samples through a sound library that is loaded on first use. Both public
 * functions go through withDevice, which holds one lock while it creates, opens, uses, closes and
 * destroys a device, and which reports trouble as a text, empty when there is none.
 */
#include "core/speech/sound_output.h"

#include <pcaudiolib/audio.h>

#include <mutex>

#include "core/speech/library_symbol.h"

namespace tavelin {

namespace {

struct PcAudio {
  bool loaded = false;
  decltype(&create_audio_device_object) create = nullptr;
  decltype(&audio_object_open) open = nullptr;
  decltype(&audio_object_close) close = nullptr;
  decltype(&audio_object_destroy) destroy = nullptr;
  decltype(&audio_object_write) write = nullptr;
  decltype(&audio_object_drain) drain = nullptr;
};

// The static is set up once, even with several threads calling. A failed load is remembered too,
// so a library installed later is found only after a restart. The handle is never closed, since
// the function pointers lead into it.
const PcAudio& pcAudio() {
  static const PcAudio audio = [] {
    PcAudio a;
    void* library = ::dlopen("libpcaudio.so.0", RTLD_NOW | RTLD_LOCAL);
    a.loaded = library && findSymbol(library, "create_audio_device_object", a.create) &&
               findSymbol(library, "audio_object_open", a.open) && findSymbol(library, "audio_object_close", a.close) &&
               findSymbol(library, "audio_object_destroy", a.destroy) && findSymbol(library, "audio_object_write", a.write) &&
               findSymbol(library, "audio_object_drain", a.drain);
    return a;
  }();
  return audio;
}

// One sound at a time on the device.
std::mutex& deviceMutex() {
  static std::mutex m;
  return m;
}

// Opens the device for `rate`, runs `use` on it and closes it again; the problem, or "".
template <class Use>
std::string withDevice(int rate, Use&& use) {
  const PcAudio& a = pcAudio();
  if (!a.loaded) return "The sound library (libpcaudio0) is not installed.";
  const std::lock_guard lock(deviceMutex());
  audio_object* device = a.create(nullptr, "Tavelin", "Word");
  if (!device) return "There is no sound device.";
  std::string problem;
  if (a.open(device, AUDIO_OBJECT_FORMAT_S16LE, std::uint32_t(rate), 1) != 0) {
    problem = "There is no sound device.";
  } else {
    // Only an opened device is closed, but a created one is destroyed on either path.
    problem = use(a, device);
    a.close(device);
  }
  a.destroy(device);
  return problem;
}

}  // namespace

std::string soundDeviceProblem(int sampleRate) {
  // Opens the device for real and plays nothing; it waits for the lock while a sound is playing.
  return withDevice(sampleRate, [](const PcAudio&, audio_object*) { return std::string(); });
}

bool playSpeech(const Speech& speech, std::string* reason) {
  const std::string problem = withDevice(speech.sampleRate, [&](const PcAudio& a, audio_object* device) {
    // The size is in bytes: 1000 samples make 2000. Draining waits for the sound to finish before
    // withDevice closes the device.
    if (a.write(device, speech.samples.data(), speech.samples.size() * sizeof(std::int16_t)) != 0 ||
        a.drain(device) != 0)
      return std::string("The sound device failed.");
    return std::string();
  });
  // Success clears an older reason.
  if (reason) *reason = problem;
  return problem.empty();
}

}  // namespace tavelin
