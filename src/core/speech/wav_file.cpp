#include "core/speech/wav_file.h"

#include <cstdint>

namespace tavelin {

namespace {

// The format's numbers are little-endian, whatever the machine's order.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string wavFileBytes(const Speech& speech) {
  constexpr std::uint32_t kChannels = 1, kBitsPerSample = 16, kBlockAlign = kChannels * kBitsPerSample / 8;
  const std::uint32_t dataBytes = std::uint32_t(speech.samples.size() * kBlockAlign);
  const std::uint32_t rate = std::uint32_t(speech.sampleRate);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  put(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  put(out, 16, 4);  // the size of the format chunk of PCM
  put(out, 1, 2);   // PCM
  put(out, kChannels, 2);
  put(out, rate, 4);
  put(out, rate * kBlockAlign, 4);
  put(out, kBlockAlign, 2);
  put(out, kBitsPerSample, 2);
  out += "data";
  put(out, dataBytes, 4);
  for (const std::int16_t sample : speech.samples) put(out, std::uint16_t(sample), 2);
  return out;
}

}  // namespace tavelin
