// What the synthesizer makes of a frame's codes, as the encoder predicts it:
// the filter its lattice forms, the colour of its voiced excitation and the
// level of its output.  The same tables as the synthesizer's own.
#pragma once

#include <cmath>
#include <complex>

#include "tools/lpc-encode/frame_packing.h"

namespace vantor::lpc {

constexpr double PI = 3.14159265358979323846;

// The output scaling rounds positive values to the nearest step and moves
// negative ones up by 0.5 to 1.5 steps.  Besides the offset, that is the
// usual rounding (1/12 step^2) and half a step against the sign of the
// sample; of the latter, the part that does not merely scale the signal
// carries 0.25 (1 - 2 / pi) step^2 for speech-like signals.  The noise it
// all adds comes to 0.42 of one of the 128 steps to full scale.
inline const double OUTPUT_ROUNDING_RMS = std::sqrt(1.0 / 12.0 + 0.25 * (1.0 - 2.0 / PI)) / 128.0;

// Nearest table entries: the pitch code (1-63) for a period in samples, the
// code of reflection coefficient `index` (0 = k1) for a fraction.
int nearest_pitch_code(double period);
int nearest_k_code(int index, double k);

// The fractions the codes stand for; k5-k10 are 0 in an unvoiced frame,
// as the decoder leaves them.
void k_values(const FrameCodes& codes, double* k);

// The direct-form polynomial A(z) = 1 + a1 z^-1 + ... + a10 z^-10 of the
// lattice: the synthesizer's filter is 1 / A(z).  a has LPC_ORDER + 1 entries.
void predictor_from_k(const double* k, double* a);

// A(e^jw) at w radians per sample.
std::complex<double> predictor_response(const double* a, double w);

// |C(w)|^2 of the voiced excitation: the chirp, restarted every `period`
// samples, so cut off after `period` samples when the period is shorter.
double chirp_power(int period, double w);

// RMS of the lattice output u1 with the energy at 256, so that the
// excitation enters unscaled: the periodic chirp for a voiced frame, the
// +-16 noise for an unvoiced one.  Steady state, without interpolation.
double lattice_output_rms(const FrameCodes& codes);

// The energy (as in the energy table, unbounded) whose output comes to
// `output_rms` (full scale 1.0, which is 128 sample steps at the given
// speech volume) with the frame's pitch and k.
double wanted_energy(const FrameCodes& codes, double output_rms, int speech_volume);

// The energy code (1-14) nearest that energy in the log domain.
int energy_code_for(const FrameCodes& codes, double output_rms, int speech_volume);

}  // namespace vantor::lpc
