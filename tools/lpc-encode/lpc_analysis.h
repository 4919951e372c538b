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
  int min_period = 20;              // pitch search range, in samples at 8 kHz
  int max_period = 159;
  double voicing_threshold = 0.3;   // normalized autocorrelation for a voiced frame
  double silence_rms = 0.004;       // frames quieter than this (full scale 1.0) are silent
  double noise_rms = 0.0;           // white rounding noise of the source, full scale 1.0
};

struct FrameAnalysis {
  bool silent = true;
  bool voiced = false;
  double rms = 0.0;             // of the windowed signal less its noise, full scale 1.0
  int period = 0;               // pitch period in samples, voiced frames only
  double k[LPC_ORDER] = {};     // reflection coefficients, the lattice's sign
  double residual_ratio = 1.0;  // prediction error power / signal power
};

// Reflection coefficients k[0..order-1] and predictor a[0..order] (a[0] = 1)
// from an autocorrelation sequence r[0..order] (Levinson-Durbin).  Returns
// the prediction error power relative to r[0].
double levinson(const double* r, int order, double* k, double* a);

// Autocorrelation r[0..lags] of a sequence.
void autocorrelation(const std::vector<double>& x, int lags, double* r);

// Hamming-windowed frame of `length` samples centred on sample `centre`
// (zero outside the signal).
std::vector<double> analysis_window(const std::vector<float>& signal, int centre, int length);

// RMS of a signal from its windowed frame, undoing the window's loss, with
// the power of white noise of `noise_rms` taken out.
double window_rms(const std::vector<double>& windowed, double noise_rms = 0.0);

// Smoothed power-spectrum envelope (dB) at `points` frequencies from 0 to
// 4 kHz, from an order-12 LPC fit of a windowed frame, held above -60 dB.
std::vector<double> envelope_db(const std::vector<double>& windowed, int points);

// Pitch period (in samples) of the frame centred on `centre`, 0 when the
// signal there is not periodic enough to be voiced.
int find_pitch(const std::vector<float>& signal, int centre, const AnalysisSettings& settings);

// The autocorrelation r[0..LPC_ORDER] the synthesizer's filter is fitted
// to: of the windowed frame with white noise of `noise_rms` taken out of
// its spectrum and, when voiced (period not 0), the colour of the chirp at
// `period` samples divided out.
void filter_autocorrelation(const std::vector<double>& windowed, int period, double noise_rms, double* r);

// The filter k[0..LPC_ORDER-1] for such an autocorrelation (which it
// adjusts); returns the residual ratio.
double fit_filter(double* r, double* k);

// Frames 0, 1, ... up to the end of the signal.  The k of a voiced frame are
// those of the filter that, driven by the synthesizer's chirp at the frame's
// pitch, gives the frame's spectrum.
std::vector<FrameAnalysis> analyse(const std::vector<float>& signal, const AnalysisSettings& settings);

}  // namespace vantor::lpc
