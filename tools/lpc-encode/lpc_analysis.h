// Linear-predictive analysis of 8 kHz speech, one frame every 25 ms.
//
// Frame k describes the signal around sample 200 x k: the synthesizer
// starts buffer k with frame k's parameters and moves them toward frame
// k + 1's by the end of the buffer, so a frame's parameters belong to the
// start of its buffer.
#pragma once

#include <vector>

namespace vantor::lpc {

constexpr int FRAME_SAMPLES = 200;
constexpr int LPC_ORDER = 10;

struct AnalysisSettings {
  int min_period = 20;           // pitch search range, in samples at 8 kHz
  int max_period = 159;
  double voicing_threshold = 0.35;  // normalized autocorrelation for a voiced frame
  double silence_rms = 0.004;    // frames quieter than this (full scale 1.0) are silent
};

struct FrameAnalysis {
  double rms = 0.0;                 // of the windowed signal, full scale 1.0
  bool voiced = false;
  int period = 0;                   // pitch period in samples, voiced frames only
  double k[LPC_ORDER] = {};         // reflection coefficients, synthesizer's sign
  double residual_ratio = 1.0;      // prediction error power / signal power
};

// Reflection coefficients and residual ratio from an autocorrelation
// sequence r[0..order] (Levinson-Durbin).  k has order entries.
double levinson(const double* r, int order, double* k, double* a);

// Autocorrelation r[0..lags] of a sequence.
void autocorrelation(const std::vector<double>& x, int lags, double* r);

// Windowed analysis frame centred on sample `centre` (zero outside the signal).
std::vector<double> analysis_window(const std::vector<float>& signal, int centre, int length);

// Smoothed power-spectrum envelope (dB) at `points` frequencies from 0 to
// 4 kHz, from an order-12 LPC fit of a windowed frame.
std::vector<double> envelope_db(const std::vector<double>& windowed, int points);

std::vector<FrameAnalysis> analyse(const std::vector<float>& signal, const AnalysisSettings& settings);

}  // namespace vantor::lpc
