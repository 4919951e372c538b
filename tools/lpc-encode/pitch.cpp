#include "tools/lpc-encode/pitch.h"

#include <algorithm>
#include <cmath>

namespace vantor::lpc {

namespace {

// Samples below this fraction of the window's peak are cut to 0, so that
// only the strong excitation peaks of each period remain.
constexpr double CENTRE_CLIP = 0.3;
// A period a half, a third or a quarter as long that correlates this well
// relative to the best is taken instead: a doubled period is the usual error.
constexpr double SHORTER_PERIOD_SCORE = 0.85;

}  // namespace

int find_pitch(const std::vector<float>& signal, int centre, const AnalysisSettings& settings) {
  // The estimate works on the centre-clipped, low-passed signal so that
  // formants do not masquerade as periodicity.
  const int length = WINDOW_SAMPLES;
  std::vector<double> x(length);
  double peak = 0.0;
  for (int i = 0; i < length; ++i) {
    const int n = centre - length / 2 + i;
    double v = 0.0;
    for (int t = -1; t <= 1; ++t) {  // three taps, enough to soften the upper formants
      const int m = n + t;
      if (m >= 0 && m < static_cast<int>(signal.size())) v += (t == 0 ? 0.5 : 0.25) * signal[m];
    }
    x[i] = v;
    peak = std::max(peak, std::fabs(v));
  }
  const double clip = CENTRE_CLIP * peak;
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
  if (best_lag == 0 || best < settings.voicing_threshold) return 0;
  // Prefer the shortest period that correlates almost as well: a doubled
  // period is the usual error.
  for (int divisor = 4; divisor >= 2; --divisor) {
    const int lag = best_lag / divisor;
    for (int l = std::max(settings.min_period, lag - 2); l <= lag + 2 && l <= settings.max_period; ++l) {
      if (score[l] > SHORTER_PERIOD_SCORE * best) return l;
    }
  }
  return best_lag;
}

}  // namespace vantor::lpc
