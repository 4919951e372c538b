#include "host/common/wav_writer.h"

#include <sndfile.h>

#include <cstdio>

namespace vantor {

bool write_wav(const std::string& path, const uint8_t* samples, size_t count,
               int32_t sample_rate, std::string& error) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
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
    std::remove(path.c_str());
    return false;
  }
  if (!complete) std::remove(path.c_str());
  return complete;
}

}  // namespace vantor
