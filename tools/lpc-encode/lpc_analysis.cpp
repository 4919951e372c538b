#include "tools/lpc-encode/lpc_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "speech/speech_tables.h"
#include "tools/lpc-encode/pitch.h"
#include "tools/lpc-encode/synth_model.h"

namespace vantor::lpc {

namespace {

// Transform length for the spectral route to the autocorrelation: at least
// twice the window, so that the circular correlation equals the linear one.
constexpr int SPECTRUM_POINTS = 1024;
// The chirp has next to no power near 0 Hz and in a few narrow dips; weights
// below this fraction of its peak are held there, so that what little the
// source has there (mostly noise) is not blown up into a formant the
// synthesizer could not excite anyway.
constexpr double CHIRP_FLOOR = 0.03;
// The weight of an unvoiced frame's unvoiced neighbours in its spectrum,
// against 1 for its own.
constexpr double NEIGHBOUR_WEIGHT = 0.5;
// Taking the noise out leaves at least this fraction of a bin's power, so
// that the spectrum stays positive.
constexpr double NOISE_FLOOR = 0.01;

// Envelopes are held above this level (power per sample of the windowed
// frame, full scale 0 dB), some 6 dB below where the rounding noise of the
// machine's 8-bit output lies: differences no 8-bit output could show do not
// count, and digital silence compares with quiet sounds at a bounded distance.
constexpr double ENVELOPE_FLOOR_DB = -60.0;

double hamming(int i, int n) {
  // The frames' own window length comes from a table: the encoder's search
  // takes this window thousands of times a frame.
  static const std::vector<double> table = [] {
    std::vector<double> t(WINDOW_SAMPLES);
    for (int m = 0; m < WINDOW_SAMPLES; ++m) t[m] = 0.54 - 0.46 * std::cos(2.0 * PI * m / (WINDOW_SAMPLES - 1));
    return t;
  }();
  return n == WINDOW_SAMPLES ? table[i] : 0.54 - 0.46 * std::cos(2.0 * PI * i / (n - 1));
}

double window_power(int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += hamming(i, n) * hamming(i, n);
  return sum;
}

// The chirp's power at every bin from 0 to half the transform, floored.
std::vector<double> chirp_weights(int period) {
  std::vector<double> weights(SPECTRUM_POINTS / 2 + 1);
  double peak = 0.0;
  for (int m = 0; m <= SPECTRUM_POINTS / 2; ++m) {
    weights[m] = chirp_power(period, 2.0 * PI * m / SPECTRUM_POINTS);
    peak = std::max(peak, weights[m]);
  }
  for (double& w : weights) w = std::max(w, CHIRP_FLOOR * peak);
  return weights;
}

// Autocorrelation r[0..lags] of a sequence.
void autocorrelation(const std::vector<double>& x, int lags, double* r) {
  for (int lag = 0; lag <= lags; ++lag) {
    double sum = 0.0;
    for (size_t i = static_cast<size_t>(lag); i < x.size(); ++i) sum += x[i] * x[i - lag];
    r[lag] = sum;
  }
}

// Reflection coefficients k[0..order-1] and predictor a[0..order] (a[0] = 1)
// from an autocorrelation sequence r[0..order] (Levinson-Durbin), with the
// lattice's sign: A(z) = 1 + a1 z^-1 + ..., and stage i adds
// k_i z^-i A(1/z), as u_i = u_(i+1) - k_i b_(i-1) does.  Returns the
// prediction error power relative to r[0].
double levinson(const double* r, int order, double* k, double* a) {
  double previous[32];
  a[0] = 1.0;
  for (int i = 1; i <= order; ++i) a[i] = 0.0;
  for (int i = 0; i < order; ++i) k[i] = 0.0;
  double error = r[0];
  for (int i = 1; i <= order && error > 0.0; ++i) {
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double ki = std::clamp(-acc / error, -0.999, 0.999);
    k[i - 1] = ki;
    for (int j = 0; j < i; ++j) previous[j] = a[j];
    for (int j = 1; j < i; ++j) a[j] = previous[j] + ki * previous[i - j];
    a[i] = ki;
    error *= 1.0 - ki * ki;
  }
  return r[0] > 0.0 ? error / r[0] : 1.0;
}

// RMS of a signal from its windowed frame, undoing the window's loss, with
// the power of white noise of `noise_rms` taken out.
double window_rms(const std::vector<double>& windowed, double noise_rms) {
  double power = 0.0;
  for (double v : windowed) power += v * v;
  const double mean = power / window_power(static_cast<int>(windowed.size())) - noise_rms * noise_rms;
  return mean > 0.0 ? std::sqrt(mean) : 0.0;
}

// The autocorrelation r[0..LPC_ORDER] the synthesizer's filter is fitted
// to: of the windowed frame with white noise of `noise_rms` taken out of
// its spectrum and, when voiced (period not 0), the colour of the chirp at
// `period` samples divided out.
void filter_autocorrelation(const std::vector<double>& windowed, int period, double noise_rms, double* r) {
  constexpr int N = SPECTRUM_POINTS;
  std::vector<std::complex<double>> turn(N);
  for (int i = 0; i < N; ++i) turn[i] = std::polar(1.0, -2.0 * PI * i / N);
  const std::vector<double> weights =
      period != 0 ? chirp_weights(period) : std::vector<double>(N / 2 + 1, 1.0);
  // White noise puts this much power in every bin of the windowed frame.
  const double noise = noise_rms * noise_rms * window_power(static_cast<int>(windowed.size()));
  for (int lag = 0; lag <= LPC_ORDER; ++lag) r[lag] = 0.0;
  for (int m = 0; m <= N / 2; ++m) {
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < windowed.size(); ++n) sum += windowed[n] * turn[(m * n) % N];
    const double raw = std::norm(sum);
    const double power = std::max(raw - noise, NOISE_FLOOR * raw) / weights[m];
    const double times = (m == 0 || m == N / 2) ? 1.0 : 2.0;  // bins m and N - m
    for (int lag = 0; lag <= LPC_ORDER; ++lag) r[lag] += times * power * turn[(m * lag) % N].real();
  }
  for (int lag = 0; lag <= LPC_ORDER; ++lag) r[lag] /= N;
}

// The filter k[0..LPC_ORDER-1] for such an autocorrelation (which it
// adjusts).
void fit_filter(double* r, double* k) {
  r[0] *= 1.0001;  // a touch of white noise keeps sharp formants within the tables
  double a[LPC_ORDER + 1];
  levinson(r, LPC_ORDER, k, a);
}

}  // namespace

std::vector<double> analysis_window(const std::vector<float>& signal, int centre, int length) {
  std::vector<double> x(length);
  for (int i = 0; i < length; ++i) {
    const int n = centre - length / 2 + i;
    const double v = (n >= 0 && n < static_cast<int>(signal.size())) ? signal[n] : 0.0;
    x[i] = v * hamming(i, length);
  }
  return x;
}

std::vector<double> envelope_db(const std::vector<double>& windowed, int points) {
  constexpr int order = 12;
  double r[order + 1];
  autocorrelation(windowed, order, r);
  r[0] *= 1.0001;  // a touch of white noise keeps the fit stable
  double k[order], a[order + 1];
  const double ratio = levinson(r, order, k, a);
  const double gain = r[0] * ratio / windowed.size() + 1e-12;
  // e^(-jwj) at each point w: from a table for the distance's own 64
  // points, which the encoder's search asks for thousands of times a frame.
  constexpr int TABLED_POINTS = 64;
  auto turn = [](int p, int j, int count) { return std::polar(1.0, -(PI * (p + 0.5) / count) * j); };
  static const std::vector<std::complex<double>> turns = [&] {
    std::vector<std::complex<double>> t(TABLED_POINTS * (order + 1));
    for (int p = 0; p < TABLED_POINTS; ++p) {
      for (int j = 0; j <= order; ++j) t[p * (order + 1) + j] = turn(p, j, TABLED_POINTS);
    }
    return t;
  }();
  std::vector<double> db(points);
  for (int p = 0; p < points; ++p) {
    std::complex<double> sum = 1.0;
    for (int j = 1; j <= order; ++j) {
      sum += a[j] * (points == TABLED_POINTS ? turns[p * (order + 1) + j] : turn(p, j, points));
    }
    db[p] = std::max(ENVELOPE_FLOOR_DB, 10.0 * std::log10(gain / std::norm(sum)));
  }
  return db;
}

std::vector<FrameAnalysis> analyse(const std::vector<float>& signal, const AnalysisSettings& settings) {
  const int frames = static_cast<int>(signal.size()) / FRAME_SAMPLES + 1;
  std::vector<FrameAnalysis> result(frames);
  std::vector<std::array<double, LPC_ORDER + 1>> shapes(frames);  // r / r[0]
  for (int f = 0; f < frames; ++f) {
    FrameAnalysis& frame = result[f];
    const int centre = f * FRAME_SAMPLES;
    const std::vector<double> x = analysis_window(signal, centre, WINDOW_SAMPLES);
    frame.rms = window_rms(x, settings.noise_rms);
    if (frame.rms < settings.silence_rms) continue;
    frame.silent = false;
    // Hiss can look periodic over a window; voiced sound also has most of
    // its power low, where neighbouring samples go together.
    double tilt[2];
    autocorrelation(x, 1, tilt);
    if (tilt[1] >= settings.voiced_tilt * tilt[0]) frame.period = find_pitch(signal, centre, settings);
    frame.voiced = frame.period != 0;
    double r[LPC_ORDER + 1];
    filter_autocorrelation(x, frame.voiced ? pitch_table[nearest_pitch_code(frame.period)] : 0,
                           settings.noise_rms, r);
    for (int i = 0; i <= LPC_ORDER; ++i) shapes[f][i] = r[0] > 0.0 ? r[i] / r[0] : 0.0;
  }
  for (int f = 0; f < frames; ++f) {
    FrameAnalysis& frame = result[f];
    if (frame.silent) continue;
    double r[LPC_ORDER + 1];
    for (int i = 0; i <= LPC_ORDER; ++i) r[i] = shapes[f][i];
    // A single window of noise pins the spectrum down only loosely; unvoiced
    // neighbours lend their shape.
    if (!frame.voiced) {
      for (int g : {f - 1, f + 1}) {
        if (g < 0 || g >= frames || result[g].silent || result[g].voiced) continue;
        for (int i = 0; i <= LPC_ORDER; ++i) r[i] += NEIGHBOUR_WEIGHT * shapes[g][i];
      }
    }
    fit_filter(r, frame.k);
  }
  return result;
}

}  // namespace vantor::lpc
