/*
 * Reduces windows of a signal to smoothed envelopes, measures how far two of them lie apart, and
 * averages such distances by voicing.
 */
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

void Distance::add(int f, bool voiced, double db) {
  // Frames passed over get -1, so a silent one cannot look like a perfect match of 0 dB.
  if (static_cast<int>(frame_db.size()) <= f) frame_db.resize(f + 1, -1.0);
  frame_db[f] = db;
  if (voiced) {
    voiced_sum_ += db;
    ++voiced_frames;
  } else {
    unvoiced_sum_ += db;
    ++unvoiced_frames;
  }
}

void Distance::finish() {
  if (voiced_frames) voiced_db = voiced_sum_ / voiced_frames;
  if (unvoiced_frames) unvoiced_db = unvoiced_sum_ / unvoiced_frames;
  const int all = voiced_frames + unvoiced_frames;
  // Every frame weighs the same: three voiced at 2 dB and one unvoiced at 6 dB give 3 dB.
  if (all) all_db = (voiced_sum_ + unvoiced_sum_) / all;
}

}  // namespace vantor::lpc
