// Hiss the machine cannot play, heard all the same.
//
// The synthesizer's output stops at 4 kHz, and a recording made at a higher
// rate keeps much of its hiss above that: synthetic voices put nearly all
// of an "s" between 4 and 8 kHz.  Cut off at 4 kHz, such a sound all but
// vanishes, and "six" turns into "ick".  Folding raises the 8 kHz signal,
// moment by moment, to the loudness the whole band had there: a vowel,
// with next to nothing above 4 kHz, stays as it is, an "s" comes back as
// loud as it was, with the shape of its lower end.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lpc-encode/wav_input.h"

namespace vantor::lpc {

// Measures, as the file is read at its own rate, how much louder than the
// top of the 8 kHz band (2.5-4 kHz) the whole band above 2.5 kHz is, moment
// by moment: the gain that top wants at each 8 kHz sample.  It keeps a few
// milliseconds of the file and one gain per 8 kHz sample.
class HissMeter : public NativeSink {
 public:
  void begin(int rate) override;
  void take(const float* samples, size_t count) override;
  void finish() override;

  // The gain of 8 kHz sample n; 1 for a file at 8 kHz or below.
  double gain(size_t n) const;

 private:
  void advance(bool final);

  bool active_ = false;
  double step_ = 1.0;  // file samples per 8 kHz sample
  int filter_half_ = 0, loudness_half_ = 0;
  std::vector<double> edge_taps_, from_taps_;  // low-passes at 4 and 2.5 kHz
  std::vector<double> x_;                      // file samples from x_base_
  int64_t x_base_ = 0, taken_ = 0;
  std::vector<double> above_, top_;  // squared bands from band_base_
  int64_t band_base_ = 0, filtered_ = 0, measured_ = 0;
  double above_sum_ = 0.0, top_sum_ = 0.0;  // over the window [sum_from_, sum_to_)
  int64_t sum_from_ = 0, sum_to_ = 0;
  int64_t next_output_ = 0;
  std::vector<float> gains_;
  double last_gain_ = 1.0;  // at the file's last sample
};

// The 8 kHz samples with the loudness the meter found folded into the top
// of their band.  A source at 8 kHz or below comes back unchanged.
std::vector<float> fold_hiss(const std::vector<float>& samples, const HissMeter& meter);

}  // namespace vantor::lpc
