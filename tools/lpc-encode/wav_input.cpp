#include "tools/lpc-encode/wav_input.h"

#include <samplerate.h>
#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vantor::lpc {

namespace {

// libsndfile's own name for a container or an encoding, such as "AIFF
// (Apple/SGI)" or "U-Law".
std::string format_name(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", format);
    return code;
  }
  return info.name;
}

int sample_width(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_S8:
      return 8;
    case SF_FORMAT_PCM_16:
      return 16;
    case SF_FORMAT_PCM_24:
      return 24;
    case SF_FORMAT_PCM_32:
      return 32;
    default:
      return 0;
  }
}

}  // namespace

bool read_wav_8k(const std::string& path, WavSource& source, std::string& error) {
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) {
    error = path + ": cannot open the file (" + std::strerror(errno) + ")";
    return false;
  }
  const bool empty = std::fgetc(probe) == EOF;
  std::fclose(probe);
  if (empty) {
    error = path + ": the file is empty, expected a WAV file";
    return false;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    error = path + ": not a WAV file (" + sf_strerror(nullptr) + ")";
    return false;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) {
    sf_close(file);
    error = path + ": not a WAV file, found " + format_name(major);
    return false;
  }
  if (sample_width(subtype) == 0 && subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE) {
    sf_close(file);
    error = path + ": unsupported WAV encoding " + format_name(subtype) +
            ", expected 8, 16, 24 or 32-bit PCM or floating point";
    return false;
  }
  source.sample_bits = sample_width(subtype);
  source.rate = info.samplerate;
  if (info.frames <= 0 || info.channels <= 0) {
    sf_close(file);
    error = path + ": the WAV file holds no samples";
    return false;
  }

  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  if (got <= 0) {
    error = path + ": the WAV file holds no samples";
    return false;
  }

  std::vector<float> mono(static_cast<size_t>(got));
  for (sf_count_t i = 0; i < got; ++i) {
    float sum = 0.0f;
    for (int c = 0; c < info.channels; ++c) sum += interleaved[i * info.channels + c];
    mono[i] = sum / static_cast<float>(info.channels);
  }

  source.native = std::move(mono);
  if (info.samplerate == ANALYSIS_RATE) {
    source.samples = source.native;
    return true;
  }
  const std::vector<float>& native = source.native;
  std::vector<float>& samples = source.samples;
  const double ratio = static_cast<double>(ANALYSIS_RATE) / info.samplerate;
  samples.assign(static_cast<size_t>(native.size() * ratio) + 16, 0.0f);
  SRC_DATA data{};
  data.data_in = native.data();
  data.input_frames = static_cast<long>(native.size());
  data.data_out = samples.data();
  data.output_frames = static_cast<long>(samples.size());
  data.src_ratio = ratio;
  const int status = src_simple(&data, SRC_SINC_BEST_QUALITY, 1);
  if (status != 0) {
    error =
        path + ": cannot resample from " + std::to_string(info.samplerate) + " Hz: " + src_strerror(status);
    return false;
  }
  samples.resize(static_cast<size_t>(data.output_frames_gen));
  return true;
}

bool write_wav_u8(const std::string& path, const std::vector<unsigned char>& samples, int sample_rate,
                  std::string& error) {
  SF_INFO info{};
  info.samplerate = sample_rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = path + ": cannot write (" + sf_strerror(nullptr) + ")";
    return false;
  }
  // libsndfile converts from shorts; the machine's bytes are offset by 128.
  std::vector<short> wide(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    wide[i] = static_cast<short>((static_cast<int>(samples[i]) - 128) * 256);
  }
  const sf_count_t written = sf_write_short(file, wide.data(), static_cast<sf_count_t>(wide.size()));
  const bool closed = sf_close(file) == 0;
  if (written != static_cast<sf_count_t>(wide.size()) || !closed) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace vantor::lpc
