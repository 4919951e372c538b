#include "tools/lpc-encode/source_pieces.h"

#include <algorithm>

#include "tools/lpc-encode/hiss_folding.h"

namespace vantor::lpc {

namespace {

// Files up to this many 8 kHz samples (two minutes) are held whole.
constexpr long WHOLE_SAMPLES = 120L * ANALYSIS_RATE;
// A stretch is read from a whole second before it to a second after.
constexpr long SETTLING_SAMPLES = ANALYSIS_RATE;

// Samples [from, to) of `signal`, whose first sample is sample `first`,
// zero outside it and past `length`.
void cut(const std::vector<float>& signal, long first, long length, long from, long to, std::vector<float>& out) {
  out.assign(static_cast<size_t>(std::max(0L, to - from)), 0.0f);
  for (long n = std::max(from, first); n < to && n < length; ++n) {
    const long i = n - first;
    if (i < static_cast<long>(signal.size())) out[n - from] = signal[i];
  }
}

}  // namespace

bool MemorySource::read(long from, long to, std::vector<float>& source, std::vector<float>& recording,
                        std::string&) {
  cut(source_, 0, length(), from, to, source);
  cut(recording_, 0, static_cast<long>(recording_.size()), from, to, recording);
  return true;
}

bool WavFileSource::open(const std::string& path, bool fold, std::string& error) {
  fold_ = fold;
  if (!reader_.open(path, error)) return false;
  length_ = static_cast<long>(reader_.frames() * static_cast<double>(ANALYSIS_RATE) / reader_.rate());
  if (length_ > WHOLE_SAMPLES) return true;
  whole_ = true;
  if (!load(0, length_ + SETTLING_SAMPLES, source_, recording_, error)) return false;
  length_ = static_cast<long>(recording_.size());
  if (length_ == 0) {
    error = path + ": the WAV file holds no samples";
    return false;
  }
  return true;
}

bool WavFileSource::load(long first, long to, std::vector<float>& source, std::vector<float>& recording,
                         std::string& error) {
  // A whole second at 8 kHz is a whole number of the file's samples.
  const int64_t native_first = static_cast<int64_t>(first / ANALYSIS_RATE) * reader_.rate();
  const int64_t native_count =
      static_cast<int64_t>(static_cast<double>(to - first) * reader_.rate() / ANALYSIS_RATE) + 1;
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
  const long first = std::max(0L, (from - SETTLING_SAMPLES) / ANALYSIS_RATE * ANALYSIS_RATE);
  std::vector<float> folded, plain;
  if (!load(first, to + SETTLING_SAMPLES, folded, plain, error)) return false;
  cut(folded, first, length_, from, to, source);
  cut(plain, first, length_, from, to, recording);
  return true;
}

}  // namespace vantor::lpc
