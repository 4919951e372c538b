// How far the machine's rendering is from the recording itself: the
// difference of finely smoothed log spectra, level left aside.
//
// Each 25 ms frame of both signals (a 400-sample Hann window every 200
// samples at 8 kHz) gives a log power spectrum over 0-4 kHz; its real
// cepstrum, kept from coefficient 1 to 24 (coefficient 0, the frame's mean
// log level, is dropped), gives a smoothed log spectrum fine enough to show
// formants and their bandwidths that a 10-pole filter may miss.  The
// frame's distance is the RMS difference in dB of the two smoothed spectra
// over the 257 bins from 0 to 4 kHz; the distance is the mean over the
// recording's frames within 40 dB of its loudest.  Nothing here depends on
// how the encoder analysed the recording.
#pragma once

#include <vector>

namespace vantor::lpc {

constexpr int CEPSTRAL_COEFFICIENTS = 24;

// The smoothed log spectrum (dB, mean level 0) of the frame of `signal`
// centred on sample `centre` (zero outside the signal), at the 257 bins
// from 0 to 4 kHz.
std::vector<double> cepstral_envelope(const std::vector<float>& signal, long centre);

// The distance (dB) of two such smoothed spectra.
double cepstral_envelope_distance(const std::vector<double>& a, const std::vector<double>& b);

// The power of the frame under the window, and the least power of a frame
// that counts when the loudest frame has `loudest`.
double cepstral_frame_power(const std::vector<float>& signal, long centre);
double counted_power(double loudest);

// The distance of one frame: `signal`'s frame at `centre` against
// `other`'s at `other_centre`.
double cepstral_frame_distance(const std::vector<float>& signal, long centre, const std::vector<float>& other,
                               long other_centre);

struct CepstralDistance {
  double mean_db = 0.0;
  int frames = 0;                // frames counted
  std::vector<double> frame_db;  // by frame of the recording; negative where not counted

  // Counts frame f at `db`, then the mean over all counted.
  void add(long f, double db);
  void finish();

 private:
  double sum_ = 0.0;
};

// Sample n of `rendered` stands for sample n + offset of `recording`.
CepstralDistance cepstral_distance(const std::vector<float>& recording, const std::vector<float>& rendered,
                                   long offset = 0);

}  // namespace vantor::lpc
