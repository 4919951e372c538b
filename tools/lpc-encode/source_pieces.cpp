/*
 * Serves ranges of two parallel 8 kHz signals, cut out of memory or out of a temporary file.
 * Opening a WAV of up to two minutes loads both signals into vectors; a longer one is converted
 * minute by minute, each minute trimmed of its margins and appended to the temporary file as
 * interleaved float pairs. Later reads go to whichever store the opening chose, so it must have
 * succeeded first. Parts of a range that lie outside the signal come back as zeros, not as an
 * error.
 */
#include "tools/lpc-encode/source_pieces.h"

#include <algorithm>

#include "tools/lpc-encode/hiss_folding.h"

namespace vantor::lpc {

namespace {

// Files up to this many 8 kHz samples (two minutes) are held whole.
constexpr long WHOLE_SAMPLES = 120L * ANALYSIS_RATE;
// A longer file is read a minute at a time, from a whole second before the
// minute to a second after.
constexpr long STRETCH_SAMPLES = 60L * ANALYSIS_RATE;
// A whole second keeps the start of every stretch a multiple of ANALYSIS_RATE, which load() needs
// to find the matching file frame.
constexpr long SETTLING_SAMPLES = ANALYSIS_RATE;

// Samples [from, to) of `signal`, whose first sample is sample `first`,
// zero outside it and past `length`.
void cut(const std::vector<float>& signal, long first, long length, long from, long to, std::vector<float>& out) {
  out.assign(static_cast<size_t>(std::max(0L, to - from)), 0.0f);
  // For the second minute, first is 472000 and from is 480000, so i starts at 8000 and the
  // settling second is skipped.
  for (long n = std::max(from, first); n < to && n < length; ++n) {
    const long i = n - first;
    if (i < static_cast<long>(signal.size())) out[n - from] = signal[i];
  }
}

}  // namespace

bool MemorySource::read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
                        std::string&) {
  cut(source_, 0, length(), from, to, source);
  // The recording is bounded by its own size, since nothing here makes it as long as the source.
  cut(recording_, 0, static_cast<long>(recording_.size()), from, to, recording);
  return true;
}

WavFileSource::~WavFileSource() {
  if (samples_ != nullptr) std::fclose(samples_);
}

bool WavFileSource::open(const std::string& path, bool fold, std::string& error) {
  fold_ = fold;
  if (!reader_.open(path, error)) return false;
  // Rounded down, this is only an estimate of what the resampler will give: 100000 frames at 44100
  // Hz make 18140.
  length_ = static_cast<long>(reader_.frames() * static_cast<double>(ANALYSIS_RATE) / reader_.rate());
  if (length_ <= WHOLE_SAMPLES) {
    whole_ = true;
    if (!load(0, length_ + SETTLING_SAMPLES, source_, recording_, error)) return false;
    // The count actually resampled replaces the estimate, so that no sample read is cut off.
    length_ = static_cast<long>(recording_.size());
    if (length_ == 0) {
      error = path + ": the WAV file holds no samples";
      return false;
    }
    return true;
  }
  // Removed by the system once closed, however the program ends.
  samples_ = std::tmpfile();
  if (samples_ == nullptr) {
    error = path + ": no room for a temporary file of its samples";
    return false;
  }
  std::vector<float> folded, plain, source, recording, pairs;
  for (long from = 0; from < length_; from += STRETCH_SAMPLES) {
    const long to = std::min(length_, from + STRETCH_SAMPLES);
    const long first = std::max(0L, from - SETTLING_SAMPLES);
    if (!load(first, to + SETTLING_SAMPLES, folded, plain, error)) return false;
    // cut() fills any shortfall with zeros, so each stretch writes exactly to - from pairs and
    // sample n stays at pair n of the temporary file.
    cut(folded, first, length_, from, to, source);
    cut(plain, first, length_, from, to, recording);
    pairs.resize(2 * source.size());
    for (size_t n = 0; n < source.size(); ++n) {
      pairs[2 * n] = source[n];
      pairs[2 * n + 1] = recording[n];
    }
    if (std::fwrite(pairs.data(), sizeof(float), pairs.size(), samples_) != pairs.size()) {
      error = path + ": no room for a temporary file of its samples";
      return false;
    }
  }
  return true;
}

bool WavFileSource::load(long first, long to, std::vector<float>& source, std::vector<float>& recording,
                         std::string& error) {
  // A whole second at 8 kHz is a whole number of the file's samples.
  const int64_t native_first = static_cast<int64_t>(first / ANALYSIS_RATE) * reader_.rate();
  const int64_t native_count =
      static_cast<int64_t>(static_cast<double>(to - first) * reader_.rate() / ANALYSIS_RATE) + 1;
  // The meter is filled while read_8k runs, so the folding can only follow it.
  HissMeter hiss;
  if (!reader_.read_8k(native_first, native_count, recording, fold_ ? &hiss : nullptr, error)) return false;
  source = fold_ ? fold_hiss(recording, hiss) : recording;
  return true;
}

bool WavFileSource::read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
                         std::string& error) {
  if (whole_) {
    cut(source_, 0, length_, from, to, source);
    cut(recording_, 0, length_, from, to, recording);
    return true;
  }
  source.assign(static_cast<size_t>(std::max(0L, to - from)), 0.0f);
  recording.assign(source.size(), 0.0f);
  const long first = std::clamp(from, 0L, length_), last = std::clamp(to, 0L, length_);
  if (first >= last) return true;
  std::vector<float> pairs(2 * static_cast<size_t>(last - first));
  // The seek is also required by stdio between the writing done in open() and the first read of
  // the same stream.
  if (std::fseek(samples_, static_cast<long>(2 * sizeof(float)) * first, SEEK_SET) != 0 ||
      std::fread(pairs.data(), sizeof(float), pairs.size(), samples_) != pairs.size()) {
    error = "cannot read the temporary file of the samples";
    return false;
  }
  for (long n = first; n < last; ++n) {
    source[n - from] = pairs[2 * (n - first)];
    recording[n - from] = pairs[2 * (n - first) + 1];
  }
  return true;
}

}  // namespace vantor::lpc
