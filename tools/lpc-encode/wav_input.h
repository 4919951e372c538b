// Reading a WAV file as mono floating-point samples at 8,000 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;
typedef struct SRC_STATE_tag SRC_STATE;

namespace vantor::lpc {

constexpr int ANALYSIS_RATE = 8000;

// The sample rates a file may have.
constexpr int LOWEST_RATE = 1000;
constexpr int HIGHEST_RATE = 768000;

struct WavSource {
  std::vector<float> samples;  // mono at 8,000 Hz
  int rate = 0;                // the file's sample rate
  int sample_bits = 0;         // the width of its integer samples, 0 for floating point
};

// Takes the mono samples at the file's own rate as they are read, a block
// at a time, for measures that need more than 4 kHz of band.
class NativeSink {
 public:
  virtual ~NativeSink() = default;
  virtual void begin(int rate) = 0;
  virtual void take(const float* samples, size_t count) = 0;
  virtual void finish() = 0;
};

// A WAV file read a stretch at a time.  The resampler is made on the first
// stretch that needs one and reset for each later one (making one clears
// megabytes), also across files when the reader is opened again.
class WavReader {
 public:
  WavReader() = default;
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;
  ~WavReader();
  // Opens the file (closing one open before) and checks that it is a WAV
  // file the encoder can use.
  bool open(const std::string& path, std::string& error);
  int rate() const { return rate_; }
  int sample_bits() const { return sample_bits_; }  // 0 for floating point
  int64_t frames() const { return frames_; }        // at the file's rate
  // File frames [first, first + count) (fewer at the end of the file),
  // mixed down to mono, handed to the sink as they are read (when there is
  // one), and resampled to 8 kHz from `first` on.
  bool read_8k(int64_t first, int64_t count, std::vector<float>& out, NativeSink* sink, std::string& error);

 private:
  std::string path_;
  SNDFILE* file_ = nullptr;
  SRC_STATE* converter_ = nullptr;
  int rate_ = 0, sample_bits_ = 0, channels_ = 0;
  int64_t frames_ = 0;
};

// Reads any common WAV (8/16/24/32-bit integer or float, mono or stereo,
// 1,000 to 768,000 Hz), mixes it down to mono and resamples it to 8,000 Hz,
// a block at a time: only the 8 kHz samples are kept.  Returns false and
// sets error (naming the file and the reason) when the file cannot be used,
// among others when a sample is not a finite number.
bool read_wav_8k(const std::string& path, WavSource& source, std::string& error, NativeSink* sink = nullptr);
// The same through a reader the caller keeps for many files.
bool read_wav_8k(WavReader& reader, const std::string& path, WavSource& source, std::string& error,
                 NativeSink* sink = nullptr);

// Writes 8-bit unsigned mono samples as a WAV file, exactly at path (a name
// OutputFiles::reserve gave: the caller removes it if this fails).
bool write_wav_u8(const std::string& path, const std::vector<unsigned char>& samples, int sample_rate,
                  std::string& error);

}  // namespace vantor::lpc
