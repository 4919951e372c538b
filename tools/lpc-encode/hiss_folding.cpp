#include "tools/lpc-encode/hiss_folding.h"

#include <algorithm>
#include <cmath>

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

std::vector<double> low_pass(const std::vector<double>& x, int rate, double edge_hz) {
  const int half = std::max(1, static_cast<int>(FILTER_HALF_SECONDS * rate));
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
  const int n = static_cast<int>(x.size());
  std::vector<double> y(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double acc = 0.0;
    for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j) acc += taps[j - i + half] * x[j];
    y[i] = acc;
  }
  return y;
}

std::vector<double> difference(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> d(a.size());
  for (size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
  return d;
}

// Mean of the squares over a centred window of 2 * half + 1 samples.
std::vector<double> loudness(const std::vector<double>& x, int half) {
  const int n = static_cast<int>(x.size());
  std::vector<double> running(n + 1, 0.0);
  for (int i = 0; i < n; ++i) running[i + 1] = running[i] + x[i] * x[i];
  std::vector<double> mean(n);
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - half), b = std::min(n, i + half + 1);
    mean[i] = (running[b] - running[a]) / (b - a);
  }
  return mean;
}

}  // namespace

std::vector<float> fold_hiss(const WavSource& source) {
  std::vector<float> out = source.samples;
  if (source.rate <= 2 * BAND_EDGE_HZ || source.native.empty()) return out;

  // At the file's rate: the power above 4 kHz, and that of 2.5-4 kHz.
  const std::vector<double> native(source.native.begin(), source.native.end());
  const std::vector<double> below_edge = low_pass(native, source.rate, BAND_EDGE_HZ);
  const std::vector<double> above = difference(native, below_edge);
  const std::vector<double> top = difference(below_edge, low_pass(native, source.rate, RAISED_FROM_HZ));
  const int half = static_cast<int>(LOUDNESS_SECONDS * source.rate / 2);
  const std::vector<double> above_power = loudness(above, half);
  const std::vector<double> top_power = loudness(top, half);

  // At 8 kHz: the top of the band raised until it carries the power of
  // both, the rest left as it is.
  const std::vector<double> samples(source.samples.begin(), source.samples.end());
  const std::vector<double> raised = difference(samples, low_pass(samples, ANALYSIS_RATE, RAISED_FROM_HZ));
  const double step = static_cast<double>(source.rate) / ANALYSIS_RATE;
  for (size_t n = 0; n < out.size(); ++n) {
    const size_t i = std::min(native.size() - 1, static_cast<size_t>(n * step));
    const double gain =
        top_power[i] > 0.0 ? std::min(MOST_GAIN, std::sqrt(1.0 + above_power[i] / top_power[i])) : 1.0;
    out[n] = static_cast<float>(samples[n] + (gain - 1.0) * raised[n]);
  }
  return out;
}

}  // namespace vantor::lpc
