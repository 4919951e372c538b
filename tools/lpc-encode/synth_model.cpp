/*
 * Predicts the steady output level of a frame's codes and works back from a wanted level to an
 * energy code. Codes become reflection coefficients, these a direct-form polynomial, and the
 * excitation's power through its inverse gives the level at unit gain. The wanted level divided by
 * that gives the energy to look up, so pitch and k codes must be settled before the energy code is
 * chosen.
 */
#include "tools/lpc-encode/synth_model.h"

#include <cmath>
#include <limits>

#include "speech/speech_tables.h"

namespace vantor::lpc {

namespace {

constexpr double K_SCALE = 100000.0;
constexpr double UNVOICED_AMPLITUDE = 16.0;
// Full scale in output sample steps, and the divisor of the output scaling.
constexpr double FULL_SCALE_STEPS = 128.0;
constexpr double OUTPUT_DIVISOR = 180.0;

int nearest_entry(const int32_t* table, int count, int first, double value) {
  int best = first;
  double best_distance = std::numeric_limits<double>::max();
  for (int i = first; i < count; ++i) {
    const double distance = std::fabs(table[i] - value);
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace

// The search starts at 1 because pitch code 0 marks an unvoiced frame.
int nearest_pitch_code(double period) { return nearest_entry(pitch_table, 64, 1, period); }

int nearest_k_code(int index, double k) {
  return nearest_entry(k_tables[index], 1 << k_code_bits[index], 0, k * K_SCALE);
}

void k_values(const FrameCodes& codes, double* k) {
  const int coded = codes.pitch == 0 ? 4 : LPC_ORDER;
  for (int i = 0; i < LPC_ORDER; ++i) k[i] = i < coded ? k_tables[i][codes.k[i]] / K_SCALE : 0.0;
}

void predictor_from_k(const double* k, double* a) {
  // Stage i adds k_i z^-i A(1/z): u_i = u_(i+1) - k_i b_(i-1) in the lattice.
  double previous[LPC_ORDER + 1];
  a[0] = 1.0;
  for (int i = 1; i <= LPC_ORDER; ++i) {
    // Each new a[j] needs both a[j] and a[i - j] of the order below, hence the copy. With k1 = 0.5
    // and k2 = 0.2, a1 goes from 0.5 to 0.5 + 0.2 * 0.5 = 0.6 and a2 is 0.2.
    for (int j = 0; j < i; ++j) previous[j] = a[j];
    for (int j = 1; j < i; ++j) a[j] = previous[j] + k[i - 1] * previous[i - j];
    a[i] = k[i - 1];
  }
}

std::complex<double> predictor_response(const double* a, double w) {
  std::complex<double> sum = 0.0;
  for (int j = 0; j <= LPC_ORDER; ++j) sum += a[j] * std::polar(1.0, -w * j);
  return sum;
}

double chirp_power(int period, double w) {
  std::complex<double> sum = 0.0;
  for (int n = 0; n < period && n < CHIRP_LENGTH; ++n) sum += double(chirp[n]) * std::polar(1.0, -w * n);
  return std::norm(sum);
}

double lattice_output_rms(const FrameCodes& codes) {
  double k[LPC_ORDER];
  k_values(codes, k);
  if (codes.pitch == 0) {
    // White noise through an all-pole lattice gains 1 / product of (1 - k^2).
    double product = 1.0;
    for (int i = 0; i < 4; ++i) product *= 1.0 - k[i] * k[i];
    return UNVOICED_AMPLITUDE / std::sqrt(product);
  }
  // A periodic excitation: the power of its harmonics through 1 / A(z).
  double a[LPC_ORDER + 1];
  predictor_from_k(k, a);
  const int period = pitch_table[codes.pitch];
  double power = 0.0;
  for (int h = 0; h < period; ++h) {
    const double w = 2.0 * PI * h / period;
    power += chirp_power(period, w) / std::norm(predictor_response(a, w));
  }
  // By Parseval, the squared harmonics sum to period times the energy of one period; dividing by
  // period twice gives the mean square, hence one division outside the root.
  return std::sqrt(power) / period;
}

double wanted_energy(const FrameCodes& codes, double output_rms, int speech_volume) {
  const double u1_rms = output_rms * FULL_SCALE_STEPS * OUTPUT_DIVISOR / speech_volume;
  // Energy 256 is unit gain: a lattice level of 16 and a wanted 32 give 512.
  return 256.0 * u1_rms / lattice_output_rms(codes);
}

int energy_code_for(const FrameCodes& codes, double output_rms, int speech_volume) {
  const double energy = wanted_energy(codes, output_rms, speech_volume);
  int best = 1;
  double best_distance = std::numeric_limits<double>::max();
  for (int i = 1; i < ENERGY_STOP; ++i) {
    // The log compares ratios, so half and double the energy are equally far off. A wanted level
    // of 0 yields no finite distance, and code 1 stays.
    const double distance = std::fabs(std::log(energy_table[i] / energy));
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace vantor::lpc
