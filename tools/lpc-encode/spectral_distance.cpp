#include "tools/lpc-encode/spectral_distance.h"

#include <cmath>

namespace vantor::lpc {

Distance spectral_distance(const std::vector<float>& source, const std::vector<float>& rendered,
                           const std::vector<FrameAnalysis>& analysis) {
  constexpr int points = 64;
  constexpr int window = 2 * FRAME_SAMPLES;
  Distance d;
  double voiced_sum = 0.0, unvoiced_sum = 0.0;
  for (size_t f = 0; f < analysis.size(); ++f) {
    const FrameAnalysis& frame = analysis[f];
    if (frame.residual_ratio >= 1.0 && !frame.voiced) continue;  // silent
    const int centre = static_cast<int>(f) * FRAME_SAMPLES;
    const std::vector<double> a = envelope_db(analysis_window(source, centre, window), points);
    const std::vector<double> b = envelope_db(analysis_window(rendered, centre, window), points);
    double sum = 0.0;
    for (int p = 0; p < points; ++p) sum += (a[p] - b[p]) * (a[p] - b[p]);
    const double lsd = std::sqrt(sum / points);
    if (frame.voiced) {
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
