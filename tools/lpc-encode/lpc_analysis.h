// Linear-predictive analysis of 8 kHz speech, one frame every 25 ms.
//
// Frame f describes the signal around sample 200 x f: the synthesizer
// starts buffer f with frame f's parameters and moves them toward frame
// f + 1's by the end of the buffer, so frame f rules the end of buffer f - 1
// and the start of buffer f.
#pragma once

#include <vector>

#include "tools/lpc-encode/frame_packing.h"

namespace vantor::lpc {

constexpr int FRAME_SAMPLES = 200;
constexpr int WINDOW_SAMPLES = 2 * FRAME_SAMPLES;

struct AnalysisSettings {
  int min_period = 20;  // pitch search range, in samples at 8 kHz
  int max_period = 159;
  double voicing_threshold = 0.3;  // normalized autocorrelation for a voiced frame
  double voiced_tilt = 0.2;        // and the least r1 / r0: voiced sound is mostly low
  double silence_rms = 0.004;      // frames quieter than this (full scale 1.0) are silent
  double noise_rms = 0.0;          // white rounding noise of the source, full scale 1.0
};

struct FrameAnalysis {
  bool silent = true;
  bool voiced = false;
  double rms = 0.0;          // of the windowed signal less its noise, full scale 1.0
  int period = 0;            // pitch period in samples, voiced frames only
  double k[LPC_ORDER] = {};  // reflection coefficients, the lattice's sign
};

// Hamming-windowed frame of `length` samples centred on sample `centre`
// (zero outside the signal).
std::vector<double> analysis_window(const std::vector<float>& signal, int centre, int length);

// Smoothed power-spectrum envelope (dB) at `points` frequencies from 0 to
// 4 kHz, from an order-12 LPC fit of a windowed frame, held above -60 dB.
std::vector<double> envelope_db(const std::vector<double>& windowed, int points);

// Frames 0, 1, ... up to the end of the signal.  The k of a voiced frame are
// those of the filter that, driven by the synthesizer's chirp at the frame's
// pitch, gives the frame's spectrum.
std::vector<FrameAnalysis> analyse(const std::vector<float>& signal, const AnalysisSettings& settings);

}  // namespace vantor::lpc
