#include "tools/lpc-encode/spectral_distance.h"

#include <cmath>

namespace vantor::lpc {

namespace {

constexpr int ENVELOPE_POINTS = 64;

}  // namespace

std::vector<double> frame_envelope(const std::vector<float>& signal, int centre) {
  return envelope_db(analysis_window(signal, centre, WINDOW_SAMPLES), ENVELOPE_POINTS);
}

double envelope_distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (size_t p = 0; p < a.size(); ++p) sum += (a[p] - b[p]) * (a[p] - b[p]);
  return std::sqrt(sum / a.size());
}

Distance spectral_distance(const std::vector<float>& source, const std::vector<float>& rendered,
                           const std::vector<FrameAnalysis>& analysis, int first_frame) {
  Distance d;
  d.frame_db.assign(analysis.size(), -1.0);
  double voiced_sum = 0.0, unvoiced_sum = 0.0;
  for (int f = first_frame; f < static_cast<int>(analysis.size()); ++f) {
    if (analysis[f].silent) continue;
    const double lsd = envelope_distance(frame_envelope(source, f * FRAME_SAMPLES),
                                         frame_envelope(rendered, (f - first_frame) * FRAME_SAMPLES));
    d.frame_db[f] = lsd;
    if (analysis[f].voiced) {
      voiced_sum += lsd;
      ++d.voiced_frames;
    } else {
      unvoiced_sum += lsd;
      ++d.unvoiced_frames;
    }
  }
  if (d.voiced_frames) d.voiced_db = voiced_sum / d.voiced_frames;
  if (d.unvoiced_frames) d.unvoiced_db = unvoiced_sum / d.unvoiced_frames;
  const int all = d.voiced_frames + d.unvoiced_frames;
  if (all) d.all_db = (voiced_sum + unvoiced_sum) / all;
  return d;
}

}  // namespace vantor::lpc
