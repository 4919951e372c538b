#include "tools/lpc-encode/lpc_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace vantor::lpc {

namespace {

constexpr int WINDOW_SAMPLES = 2 * FRAME_SAMPLES;
constexpr double PI = 3.14159265358979323846;

double hamming(int i, int n) { return 0.54 - 0.46 * std::cos(2.0 * PI * i / (n - 1)); }

double window_power(int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += hamming(i, n) * hamming(i, n);
  return sum / n;
}

// The pitch estimate works on the centre-clipped, low-passed signal so that
// formants do not masquerade as periodicity.
void find_pitch(const std::vector<float>& signal, int centre, const AnalysisSettings& settings,
                FrameAnalysis& frame) {
  const int length = WINDOW_SAMPLES;
  std::vector<double> x(length);
  double peak = 0.0;
  for (int i = 0; i < length; ++i) {
    const int n = centre - length / 2 + i;
    double v = 0.0;
    // Three-tap low-pass, enough to soften the upper formants.
    for (int t = -1; t <= 1; ++t) {
      const int m = n + t;
      if (m >= 0 && m < static_cast<int>(signal.size())) v += (t == 0 ? 0.5 : 0.25) * signal[m];
    }
    x[i] = v;
    peak = std::max(peak, std::fabs(v));
  }
  const double clip = 0.3 * peak;
  for (double& v : x) v = v > clip ? v - clip : (v < -clip ? v + clip : 0.0);

  double best = 0.0;
  int best_lag = 0;
  std::vector<double> score(settings.max_period + 1, 0.0);
  for (int lag = settings.min_period; lag <= settings.max_period && lag < length / 2; ++lag) {
    double cross = 0.0, e0 = 0.0, e1 = 0.0;
    for (int i = 0; i + lag < length; ++i) {
      cross += x[i] * x[i + lag];
      e0 += x[i] * x[i];
      e1 += x[i + lag] * x[i + lag];
    }
    if (e0 <= 0.0 || e1 <= 0.0) continue;
    score[lag] = cross / std::sqrt(e0 * e1);
    if (score[lag] > best) {
      best = score[lag];
      best_lag = lag;
    }
  }
  // Prefer the shortest period that correlates almost as well: a doubled
  // period is the usual error.
  for (int divisor = 4; divisor >= 2; --divisor) {
    const int lag = best_lag / divisor;
    for (int l = std::max(settings.min_period, lag - 2); l <= lag + 2 && l <= settings.max_period; ++l) {
      if (score[l] > 0.85 * best) {
        best_lag = l;
        divisor = 1;
        break;
      }
    }
  }
  frame.voiced = best_lag > 0 && best >= settings.voicing_threshold;
  frame.period = frame.voiced ? best_lag : 0;
}

}  // namespace

void autocorrelation(const std::vector<double>& x, int lags, double* r) {
  for (int lag = 0; lag <= lags; ++lag) {
    double sum = 0.0;
    for (size_t i = static_cast<size_t>(lag); i < x.size(); ++i) sum += x[i] * x[i - lag];
    r[lag] = sum;
  }
}

double levinson(const double* r, int order, double* k, double* a) {
  // a[0] = 1; a[1..order] predictor; A(z) = 1 + sum a_j z^-j.  The
  // synthesizer's lattice uses the same sign for k as this recursion.
  double tmp[32];
  a[0] = 1.0;
  for (int i = 1; i <= order; ++i) a[i] = 0.0;
  double error = r[0];
  for (int i = 1; i <= order; ++i) {
    if (error <= 0.0) {
      for (int j = i; j <= order; ++j) k[j - 1] = 0.0;
      break;
    }
    double acc = r[i];
    for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
    const double ki = std::clamp(-acc / error, -0.999, 0.999);
    k[i - 1] = ki;
    for (int j = 1; j < i; ++j) tmp[j] = a[j] + ki * a[i - j];
    for (int j = 1; j < i; ++j) a[j] = tmp[j];
    a[i] = ki;
    error *= 1.0 - ki * ki;
  }
  return r[0] > 0.0 ? error / r[0] : 1.0;
}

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
  std::vector<double> db(points);
  for (int p = 0; p < points; ++p) {
    const double w = PI * (p + 0.5) / points;
    std::complex<double> sum = 1.0;
    for (int j = 1; j <= order; ++j) sum += a[j] * std::polar(1.0, -w * j);
    db[p] = 10.0 * std::log10(gain / std::norm(sum) + 1e-12);
  }
  return db;
}

std::vector<FrameAnalysis> analyse(const std::vector<float>& signal, const AnalysisSettings& settings) {
  const int frames = static_cast<int>(signal.size()) / FRAME_SAMPLES + 1;
  const double power = window_power(WINDOW_SAMPLES);
  std::vector<FrameAnalysis> result(frames);
  for (int f = 0; f < frames; ++f) {
    FrameAnalysis& frame = result[f];
    const int centre = f * FRAME_SAMPLES;
    const std::vector<double> x = analysis_window(signal, centre, WINDOW_SAMPLES);
    double r[LPC_ORDER + 1];
    autocorrelation(x, LPC_ORDER, r);
    frame.rms = std::sqrt(r[0] / (WINDOW_SAMPLES * power));
    if (frame.rms < settings.silence_rms) continue;
    // Lag window (60 Hz Gaussian) and white-noise correction: keeps sharp
    // formants from turning into coefficients the tables cannot hold.
    for (int lag = 1; lag <= LPC_ORDER; ++lag) {
      const double g = 2.0 * PI * 60.0 / 8000.0 * lag;
      r[lag] *= std::exp(-0.5 * g * g);
    }
    r[0] *= 1.0001;
    double a[LPC_ORDER + 1];
    frame.residual_ratio = levinson(r, LPC_ORDER, frame.k, a);
    find_pitch(signal, centre, settings, frame);
  }
  return result;
}

}  // namespace vantor::lpc
