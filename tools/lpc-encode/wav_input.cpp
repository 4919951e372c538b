/*
 * Reads WAV files into mono 8 kHz floats and writes 8-bit mono ones. Opening a reader checks the
 * header and fixes rate, channels and length; stretches are then pulled through in blocks that are
 * checked for finite values, mixed down, shown to the sink at the file's rate, and resampled or
 * copied. The resampler's state outlives a stretch and even a file, so it is reset before each
 * reuse. Failures come back as false with a message naming the file.
 */
#include "tools/lpc-encode/wav_input.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vantor::lpc {

namespace {

// libsndfile's own name for a container or an encoding, such as "AIFF
// (Apple/SGI)" or "U-Law".
std::string format_name(int format) {
  SF_FORMAT_INFO info{};
  info.format = format;
  // A code the library has no name for is shown in hexadecimal, so the error message still says
  // something.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", format);
    return code;
  }
  return info.name;
}

// The width is 0 both for floating point and for encodings not accepted here; open() tells the two
// apart by testing for the float subtypes itself.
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

// Frames read at a time.
constexpr sf_count_t BLOCK_FRAMES = 16384;

}  // namespace

WavReader::~WavReader() {
  if (file_ != nullptr) sf_close(file_);
  if (converter_ != nullptr) src_delete(converter_);
}

bool WavReader::open(const std::string& path, std::string& error) {
  // The converter is left alone: it works on mono and gets its ratio with each call, so nothing in
  // it depends on the file being closed.
  if (file_ != nullptr) sf_close(file_);
  file_ = nullptr;
  rate_ = sample_bits_ = channels_ = 0;
  frames_ = 0;
  path_ = path;
  // A plain open first yields the system's own reason for a failure, and trying one byte tells an
  // empty file from one in another format.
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
  file_ = sf_open(path.c_str(), SFM_READ, &info);
  if (file_ == nullptr) {
    // With no handle to ask, the null argument fetches the error of the failed open.
    error = path + ": not a WAV file (" + sf_strerror(nullptr) + ")";
    return false;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int subtype = info.format & SF_FORMAT_SUBMASK;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX && major != SF_FORMAT_RF64) {
    error = path + ": not a WAV file, found " + format_name(major);
    return false;
  }
  if (sample_width(subtype) == 0 && subtype != SF_FORMAT_FLOAT && subtype != SF_FORMAT_DOUBLE) {
    error = path + ": unsupported WAV encoding " + format_name(subtype) +
            ", expected 8, 16, 24 or 32-bit PCM or floating point";
    return false;
  }
  sample_bits_ = sample_width(subtype);
  rate_ = info.samplerate;
  channels_ = info.channels;
  frames_ = info.frames;
  // Checked before anything is sized by the rate.
  if (rate_ < LOWEST_RATE || rate_ > HIGHEST_RATE) {
    error = path + ": unsupported sample rate " + std::to_string(rate_) + " Hz, expected " +
            std::to_string(LOWEST_RATE) + " to " + std::to_string(HIGHEST_RATE) + " Hz";
    return false;
  }
  if (frames_ <= 0 || channels_ <= 0) {
    error = path + ": the WAV file holds no samples";
    return false;
  }
  return true;
}

bool WavReader::read_8k(int64_t first, int64_t count, std::vector<float>& out, NativeSink* sink,
                        std::string& error) {
  out.clear();
  // In a file of 100 frames, first 90 and count 20 leave 10. A start at or past the end succeeds
  // with no samples, and the sink is not called at all.
  count = std::min(count, frames_ - first);
  if (count <= 0) return true;
  if (sf_seek(file_, first, SEEK_SET) != first) {
    error = path_ + ": cannot read the file";
    return false;
  }
  int status = 0;
  SRC_STATE* converter = nullptr;
  if (rate_ != ANALYSIS_RATE) {
    if (converter_ == nullptr) {
      converter_ = src_new(SRC_SINC_BEST_QUALITY, 1, &status);
    } else {
      // The reset drops the filter history of the previous stretch, which would otherwise bleed
      // into the start of this one.
      status = src_reset(converter_);
    }
    if (converter_ == nullptr || status != 0) {
      error = path_ + ": cannot resample: " + src_strerror(status);
      return false;
    }
    converter = converter_;
  }
  const double ratio = static_cast<double>(ANALYSIS_RATE) / rate_;
  if (sink != nullptr) sink->begin(rate_);
  // Blocks no longer than the stretch read: a short file needs no buffers
  // sized for a long one.
  const sf_count_t block = std::min<int64_t>(BLOCK_FRAMES, count);
  std::vector<float> interleaved(static_cast<size_t>(block) * channels_);
  std::vector<float> mono(static_cast<size_t>(block));
  // Room for a block's output with some to spare: 16384 frames at 4000 Hz double to 32768, plus
  // 64. Output that did not fit would be fetched by another pass of the loop below.
  std::vector<float> resampled(static_cast<size_t>(static_cast<double>(block) * std::max(1.0, ratio)) + 64);
  int64_t read = 0;
  bool last = false;
  while (!last) {
    const sf_count_t wanted = std::min<int64_t>(block, count - read);
    const sf_count_t got = sf_readf_float(file_, interleaved.data(), wanted);
    // A short read also ends the stretch, so a file holding less than its header claims gives what
    // it has.
    last = got < wanted || read + got >= count;
    for (sf_count_t i = 0; i < got; ++i) {
      float sum = 0.0f;
      for (int c = 0; c < channels_; ++c) {
        const float v = interleaved[i * channels_ + c];
        // One such value would spread through the resampling filter to its neighbours. The message
        // counts samples from 0 at the start of the file, and channels from 1.
        if (!std::isfinite(v)) {
          error = path_ + ": sample " + std::to_string(first + read + i) +
                  (channels_ > 1 ? " of channel " + std::to_string(c + 1) : "") + " is " +
                  (std::isnan(v) ? "not a number" : "infinite") + ", expected a finite sample";
          return false;
        }
        sum += v;
      }
      // The mean keeps the mix within the range of its channels: two at 0.8 give 0.8, not 1.6.
      mono[i] = sum / static_cast<float>(channels_);
    }
    read += got;
    if (sink != nullptr && got > 0) sink->take(mono.data(), static_cast<size_t>(got));
    if (converter == nullptr) {
      out.insert(out.end(), mono.begin(), mono.begin() + got);
      continue;
    }
    // The converter keeps what it has not used yet; at the end it gives
    // out all it holds.
    SRC_DATA data{};
    data.data_in = mono.data();
    data.input_frames = static_cast<long>(got);
    data.src_ratio = ratio;
    data.end_of_input = last ? 1 : 0;
    // One call may leave input unused, so the rest is offered again. After the last block the
    // calls go on without input until one yields nothing, which draws out the filter's tail; this
    // also works when that block was empty.
    do {
      data.data_out = resampled.data();
      data.output_frames = static_cast<long>(resampled.size());
      status = src_process(converter, &data);
      if (status != 0) break;
      out.insert(out.end(), resampled.begin(), resampled.begin() + data.output_frames_gen);
      data.data_in += data.input_frames_used;
      data.input_frames -= data.input_frames_used;
    } while (data.input_frames > 0 || (last && data.output_frames_gen > 0));
    if (status != 0) {
      error = path_ + ": cannot resample from " + std::to_string(rate_) + " Hz: " + src_strerror(status);
      return false;
    }
  }
  // Reached only when the whole stretch went through: after an error the sink has had begin() but
  // no finish().
  if (sink != nullptr) sink->finish();
  return true;
}

bool read_wav_8k(const std::string& path, WavSource& source, std::string& error, NativeSink* sink) {
  WavReader reader;
  return read_wav_8k(reader, path, source, error, sink);
}

bool read_wav_8k(WavReader& reader, const std::string& path, WavSource& source, std::string& error,
                 NativeSink* sink) {
  if (!reader.open(path, error)) return false;
  source.rate = reader.rate();
  source.sample_bits = reader.sample_bits();
  if (!reader.read_8k(0, reader.frames(), source.samples, sink, error)) return false;
  // The header's frame count was checked on opening, but the data behind it may still yield no
  // samples.
  if (source.samples.empty()) {
    error = path + ": the WAV file holds no samples";
    return false;
  }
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
    // The bytes 0, 128 and 255 become -32768, 0 and 32512, all within a short.
    wide[i] = static_cast<short>((static_cast<int>(samples[i]) - 128) * 256);
  }
  const sf_count_t written = sf_write_short(file, wide.data(), static_cast<sf_count_t>(wide.size()));
  // The file is closed even after a short write, and the result counts because closing may still
  // have data or the header to write out.
  const bool closed = sf_close(file) == 0;
  if (written != static_cast<sf_count_t>(wide.size()) || !closed) {
    error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace vantor::lpc
