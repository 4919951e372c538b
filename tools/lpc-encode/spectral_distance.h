// Log-spectral distance between a source and its resynthesis, on smoothed
// spectral envelopes so that pitch harmonics do not dominate.
#pragma once

#include <vector>

#include "tools/lpc-encode/lpc_analysis.h"

namespace vantor::lpc {

struct Distance {
  double voiced_db = 0.0;
  double unvoiced_db = 0.0;
  double all_db = 0.0;
  int voiced_frames = 0;
  int unvoiced_frames = 0;
  std::vector<double> frame_db;  // by frame of the analysis; negative where silent

  // Counts frame f of the analysis (not silent), of the given voicing, at
  // `db`; then the means.
  void add(int f, bool voiced, double db);
  void finish();

 private:
  double voiced_sum_ = 0.0, unvoiced_sum_ = 0.0;
};

// The smoothed envelope (dB) of the frame centred on sample `centre`.
std::vector<double> frame_envelope(const std::vector<float>& signal, int centre);

// RMS difference in dB of two envelopes.
double envelope_distance(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace vantor::lpc
