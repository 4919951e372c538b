#include "tools/lpc-encode/hiss_folding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/lpc-encode/synth_model.h"

namespace vantor::lpc {

namespace {

// What the machine cannot play starts at 4 kHz; what is raised in its place
// is the top of the band it can, from 2.5 kHz, where a hiss's lower end is.
constexpr double BAND_EDGE_HZ = 4000.0;
constexpr double RAISED_FROM_HZ = 2500.0;
// The low-passes that split the bands: windowed sincs, 5 ms each side.
constexpr double FILTER_HALF_SECONDS = 0.005;
// Loudness is followed over 10 ms: quick enough for a vowel's onset after
// an "s" to be left alone.
constexpr double LOUDNESS_SECONDS = 0.010;
// Never more than 20 dB: the top of the band holds little but noise there.
constexpr double MOST_GAIN = 10.0;

// A windowed-sinc low-pass of 2 * half + 1 taps.
std::vector<double> low_pass_taps(int rate, double edge_hz, int half) {
  const double cutoff = edge_hz / rate;  // cycles per sample
  std::vector<double> taps(2 * half + 1);
  double sum = 0.0;
  for (int i = -half; i <= half; ++i) {
    const double sinc = i == 0 ? 2.0 * cutoff : std::sin(2.0 * PI * cutoff * i) / (PI * i);
    const double t = static_cast<double>(i + half) / (2 * half);
    const double blackman = 0.42 - 0.5 * std::cos(2.0 * PI * t) + 0.08 * std::cos(4.0 * PI * t);
    taps[i + half] = sinc * blackman;
    sum += taps[i + half];
  }
  for (double& tap : taps) tap /= sum;
  return taps;
}

int filter_half(int rate) { return std::max(1, static_cast<int>(FILTER_HALF_SECONDS * rate)); }

double fold_gain(double above_power, double top_power) {
  return top_power > 0.0 ? std::min(MOST_GAIN, std::sqrt(1.0 + above_power / top_power)) : 1.0;
}

}  // namespace

void HissMeter::begin(int rate) {
  active_ = rate > 2 * BAND_EDGE_HZ;
  if (!active_) return;
  step_ = static_cast<double>(rate) / ANALYSIS_RATE;
  filter_half_ = filter_half(rate);
  loudness_half_ = static_cast<int>(LOUDNESS_SECONDS * rate / 2);
  edge_taps_ = low_pass_taps(rate, BAND_EDGE_HZ, filter_half_);
  from_taps_ = low_pass_taps(rate, RAISED_FROM_HZ, filter_half_);
}

void HissMeter::take(const float* samples, size_t count) {
  if (!active_) return;
  x_.insert(x_.end(), samples, samples + count);
  taken_ += static_cast<int64_t>(count);
  advance(false);
}

void HissMeter::finish() {
  if (active_) advance(true);
}

// Filters every sample whose taps are all read (all of them at the end,
// zero taken past the last), then measures the loudness of every sample
// whose window is filtered, and keeps the gain at each sample an 8 kHz
// sample falls on.
void HissMeter::advance(bool final) {
  const int64_t filter_to = final ? taken_ : taken_ - filter_half_;
  for (; filtered_ < filter_to; ++filtered_) {
    // The taps are symmetric: each pair of samples as far before as after
    // takes one product a filter.
    // Past either end of the file the samples are zero: the taps reaching
    // there add nothing, and a short file at a high rate (taps longer than
    // the file) need not visit them.
    const double* x = x_.data() + (filtered_ - x_base_);
    const double* edge_taps = edge_taps_.data() + filter_half_;
    const double* from_taps = from_taps_.data() + filter_half_;
    const int64_t before = std::min<int64_t>(filter_half_, filtered_);
    const int64_t after = std::min<int64_t>(filter_half_, taken_ - 1 - filtered_);
    const int64_t both = std::min(before, after);
    double edge = edge_taps[0] * x[0], from = from_taps[0] * x[0];
    for (int64_t t = 1; t <= both; ++t) {
      const double pair = x[-t] + x[t];
      edge += edge_taps[t] * pair;
      from += from_taps[t] * pair;
    }
    for (int64_t t = both + 1; t <= before; ++t) {
      edge += edge_taps[t] * x[-t];
      from += from_taps[t] * x[-t];
    }
    for (int64_t t = both + 1; t <= after; ++t) {
      edge += edge_taps[t] * x[t];
      from += from_taps[t] * x[t];
    }
    const double above = x_[filtered_ - x_base_] - edge, top = edge - from;
    above_.push_back(above * above);
    top_.push_back(top * top);
  }
  const int64_t measure_to = final ? filtered_ : filtered_ - loudness_half_;
  for (; measured_ < measure_to; ++measured_) {
    const int64_t from = std::max<int64_t>(0, measured_ - loudness_half_);
    const int64_t to = std::min<int64_t>(filtered_, measured_ + loudness_half_ + 1);
    for (; sum_to_ < to; ++sum_to_) {
      above_sum_ += above_[sum_to_ - band_base_];
      top_sum_ += top_[sum_to_ - band_base_];
    }
    for (; sum_from_ < from; ++sum_from_) {
      above_sum_ -= above_[sum_from_ - band_base_];
      top_sum_ -= top_[sum_from_ - band_base_];
    }
    const double g = fold_gain(std::max(0.0, above_sum_) / (to - from), std::max(0.0, top_sum_) / (to - from));
    while (static_cast<int64_t>(next_output_ * step_) == measured_) {
      gains_.push_back(static_cast<float>(g));
      ++next_output_;
    }
    last_gain_ = g;
  }
  // What no later step needs any more.
  const int64_t x_keep = std::max<int64_t>(x_base_, filtered_ - filter_half_);
  x_.erase(x_.begin(), x_.begin() + (x_keep - x_base_));
  x_base_ = x_keep;
  const int64_t band_keep = std::max<int64_t>(band_base_, sum_from_);
  above_.erase(above_.begin(), above_.begin() + (band_keep - band_base_));
  top_.erase(top_.begin(), top_.begin() + (band_keep - band_base_));
  band_base_ = band_keep;
}

double HissMeter::gain(size_t n) const {
  if (!active_) return 1.0;
  return n < gains_.size() ? gains_[n] : last_gain_;
}

std::vector<float> fold_hiss(const std::vector<float>& samples, const HissMeter& meter) {
  std::vector<float> out = samples;
  // The top of the 8 kHz band raised until it carries the power of the
  // whole band above 2.5 kHz, the rest left as it is.  The low-pass is
  // taken sample by sample where a sample is raised, zero outside.
  const int half = filter_half(ANALYSIS_RATE);
  const std::vector<double> taps = low_pass_taps(ANALYSIS_RATE, RAISED_FROM_HZ, half);
  const long n = static_cast<long>(samples.size());
  for (long i = 0; i < n; ++i) {
    const double g = meter.gain(static_cast<size_t>(i));
    if (g == 1.0) continue;
    double below = 0.0;
    for (long j = std::max(0L, i - half); j <= std::min(n - 1, i + half); ++j) below += taps[j - i + half] * samples[j];
    out[i] = static_cast<float>(samples[i] + (g - 1.0) * (samples[i] - below));
  }
  return out;
}

}  // namespace vantor::lpc
