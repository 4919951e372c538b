/*
 * Compares two signals frame by frame: each frame is windowed, transformed and turned into a log
 * spectrum, which a shortened cepstrum smooths, and the RMS difference of two such curves is the
 * frame's distance. cepstral_distance goes over the recording twice, since the loudest frame must
 * be known before it can tell which frames count. CepstralDistance gathers the results through
 * add, and finish must follow the last add to set the mean.
 */
#include "tools/lpc-encode/cepstral_distance.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vantor::lpc {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int HOP = 200;
constexpr int WINDOW = 400;
constexpr int POINTS = 512;  // transform length, 0-8 kHz; bins 0-256 are 0-4 kHz
constexpr int BINS = POINTS / 2 + 1;
// Frames counted: within this many dB of the recording's loudest frame.
constexpr double COUNTED_RANGE_DB = 40.0;
// Each bin's power is held above this fraction of the frame's mean bin
// power (60 dB down) and above an absolute floor far below the 8-bit output's
// rounding, so that empty stretches of a spectrum do not reach minus
// infinity.
constexpr double RELATIVE_FLOOR = 1e-6;
constexpr double ABSOLUTE_FLOOR = 1e-14;

// In-place radix-2 transform of POINTS values.
void transform(std::vector<std::complex<double>>& x) {
  // Puts the values in bit-reversed order, j being i with its bits mirrored, so that the
  // butterflies can work in place: of 512 values, 1 changes places with 256. Testing i < j keeps a
  // pair from being swapped back. The size must be a power of two.
  const int n = static_cast<int>(x.size());
  for (int i = 1, j = 0; i < n; ++i) {
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (int length = 2; length <= n; length <<= 1) {
    const std::complex<double> turn = std::polar(1.0, -2.0 * PI / length);
    for (int start = 0; start < n; start += length) {
      std::complex<double> w = 1.0;
      for (int k = 0; k < length / 2; ++k) {
        const std::complex<double> a = x[start + k], b = x[start + k + length / 2] * w;
        x[start + k] = a + b;
        x[start + k + length / 2] = a - b;
        w *= turn;
      }
    }
  }
}

// The half-sample shift makes the window symmetric, entry 0 equal to entry 399, with neither end
// quite zero.
double hann(int i) {
  static const std::vector<double> table = [] {
    std::vector<double> t(WINDOW);
    for (int n = 0; n < WINDOW; ++n) t[n] = 0.5 - 0.5 * std::cos(2.0 * PI * (n + 0.5) / WINDOW);
    return t;
  }();
  return table[i];
}

// The frame's windowed samples.
std::vector<double> windowed(const std::vector<float>& signal, long centre) {
  std::vector<double> x(WINDOW);
  for (int i = 0; i < WINDOW; ++i) {
    // A frame centred on sample 0 runs from -200 to 199, so its first half is zeros.
    const long n = centre - WINDOW / 2 + i;
    x[i] = (n >= 0 && n < static_cast<long>(signal.size())) ? signal[n] * hann(i) : 0.0;
  }
  return x;
}

double power(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x) sum += v * v;
  return sum;
}

std::vector<double> smoothed_log_spectrum(const std::vector<double>& x) {
  std::vector<std::complex<double>> spectrum(POINTS);
  // The remaining 112 entries stay zero and pad the frame to the transform's length.
  for (int i = 0; i < WINDOW; ++i) spectrum[i] = x[i];
  transform(spectrum);
  std::vector<double> level(BINS);
  double mean = 0.0;
  for (int m = 0; m < BINS; ++m) mean += std::norm(spectrum[m]) / BINS;
  const double floor = std::max(ABSOLUTE_FLOOR, RELATIVE_FLOOR * mean);
  for (int m = 0; m < BINS; ++m) level[m] = 10.0 * std::log10(std::norm(spectrum[m]) + floor);
  // The cepstrum of the even, real log spectrum is a cosine series; kept
  // to its first coefficients and turned back, it is the smoothed spectrum.
  static const std::vector<double> cosines = [] {
    std::vector<double> table((CEPSTRAL_COEFFICIENTS + 1) * BINS);
    for (int q = 0; q <= CEPSTRAL_COEFFICIENTS; ++q) {
      for (int m = 0; m < BINS; ++m) table[q * BINS + m] = std::cos(2.0 * PI * q * m / POINTS);
    }
    return table;
  }();
  std::vector<double> smooth(BINS, 0.0);
  // Starting at 1 drops the mean level, so adding the same dB to every bin leaves the curve
  // unchanged.
  for (int q = 1; q <= CEPSTRAL_COEFFICIENTS; ++q) {
    const double* c = &cosines[q * BINS];
    double sum = 0.0;
    for (int m = 0; m < BINS; ++m) {
      // Bins 0 and 256 have no mirror bin and count once; the 255 between count twice, which makes
      // 2 + 510 = 512 terms for the division by POINTS.
      const double times = (m == 0 || m == BINS - 1) ? 1.0 : 2.0;  // bins m and POINTS - m
      sum += times * level[m] * c[m];
    }
    const double coefficient = sum / POINTS;
    // Coefficients q and POINTS - q are equal and share the same cosine, hence the factor 2.
    for (int m = 0; m < BINS; ++m) smooth[m] += 2.0 * coefficient * c[m];
  }
  return smooth;
}

double rms_difference(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  // Both curves must have the same length, and not be empty, as the sum is divided by it.
  for (size_t m = 0; m < a.size(); ++m) sum += (a[m] - b[m]) * (a[m] - b[m]);
  return std::sqrt(sum / a.size());
}

}  // namespace

std::vector<double> cepstral_envelope(const std::vector<float>& signal, long centre) {
  return smoothed_log_spectrum(windowed(signal, centre));
}

double cepstral_envelope_distance(const std::vector<double>& a, const std::vector<double>& b) {
  return rms_difference(a, b);
}

double cepstral_frame_power(const std::vector<float>& signal, long centre) { return power(windowed(signal, centre)); }

// 40 dB down is a power ratio of 10^-4: a loudest frame of 5 sets the limit at 0.0005.
double counted_power(double loudest) { return loudest * std::pow(10.0, -COUNTED_RANGE_DB / 10.0); }

double cepstral_frame_distance(const std::vector<float>& signal, long centre, const std::vector<float>& other,
                               long other_centre) {
  return cepstral_envelope_distance(cepstral_envelope(signal, centre), cepstral_envelope(other, other_centre));
}

// Frames may come in any order; those skipped hold -1, the mark for not counted. Add each frame
// once, since a repeat would enter the sum and the count again.
void CepstralDistance::add(long f, double db) {
  if (static_cast<long>(frame_db.size()) <= f) frame_db.resize(f + 1, -1.0);
  frame_db[f] = db;
  sum_ += db;
  ++frames;
}

// With no frame counted, mean_db stays 0 and nothing is divided by zero.
void CepstralDistance::finish() {
  if (frames) mean_db = sum_ / frames;
}

CepstralDistance cepstral_distance(const std::vector<float>& recording, const std::vector<float>& rendered,
                                   long offset) {
  CepstralDistance d;
  // Frames are centred on samples 0, 200, 400 and so on: 1000 samples give 1000 / 200 + 1 = 6, the
  // last centred on the recording's end.
  const long frames = static_cast<long>(recording.size()) / HOP + 1;
  std::vector<double> powers(frames);
  double loudest = 0.0;
  for (long f = 0; f < frames; ++f) {
    powers[f] = cepstral_frame_power(recording, f * HOP);
    loudest = std::max(loudest, powers[f]);
  }
  d.frame_db.assign(frames, -1.0);
  // For a silent or empty recording the limit would be 0 and its silent frames would pass the test
  // below, so it returns with no frame counted.
  if (loudest <= 0.0) return d;
  for (long f = 0; f < frames; ++f) {
    if (powers[f] < counted_power(loudest)) continue;
    // The rendering's centre may fall outside its samples; windowed reads zeros there, so a part
    // it lacks is compared as silence.
    d.add(f, cepstral_frame_distance(recording, f * HOP, rendered, f * HOP - offset));
  }
  d.finish();
  return d;
}

}  // namespace vantor::lpc
