#include "host/common/wav_writer.h"

#include <sndfile.h>

namespace vantor {

namespace {

// The data a 32-bit RIFF size can count once the header's own bytes are
// taken off, with room to spare for the chunks libsndfile adds.
constexpr size_t WAV_LARGEST_DATA = 0xFFFFFFFFu - 4096;

}  // namespace

bool write_wav(const std::string& path, const uint8_t* samples, size_t count,
               int32_t sample_rate, std::string& error) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 1;
  // A WAV header counts its data in 32 bits: a recording that would not
  // fit (a day-long run) is RF64, which counts in 64; every other one is
  // the plain WAV players expect.
  const bool past_32_bits = count > WAV_LARGEST_DATA;
  info.format = (past_32_bits ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_U8;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = "cannot write WAV file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // The samples already are the file's unsigned 8-bit format: written raw.
  const sf_count_t written = count > 0 ? sf_write_raw(file, samples, static_cast<sf_count_t>(count)) : 0;
  const bool complete = written == static_cast<sf_count_t>(count);
  if (!complete) error = "cannot write WAV file '" + path + "': " + sf_strerror(file);
  if (sf_close(file) != 0 && complete) {
    error = "cannot write WAV file '" + path + "': closing failed";
    return false;
  }
  // A failed file is left to the caller's OutputFiles to remove: path may
  // be a device, which must stay.
  return complete;
}

}  // namespace vantor
