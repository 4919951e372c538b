#include "tools/lpc-encode/encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "speech/speech_tables.h"
#include "tools/lpc-encode/render.h"
#include "tools/lpc-encode/synth_model.h"

namespace vantor::lpc {

namespace {

// The output limits of the synthesizer's sample bytes.
constexpr uint8_t LOWEST_SAMPLE = 5;
constexpr uint8_t HIGHEST_SAMPLE = 250;
// The automatic gain starts with the source's peak at full scale and backs
// off in steps of 1.5 dB until the rendering is not clipped.
constexpr double GAIN_STEP = 0.8413951416;  // 10^(-1.5 / 20)
constexpr int GAIN_TRIES = 12;
// Energies up to half a step (in the log domain) above the top entry below
// the stop frame's still round to it.
const double LOUDEST_ENERGY =
    energy_table[ENERGY_STOP - 1] *
    std::sqrt(static_cast<double>(energy_table[ENERGY_STOP - 1]) / energy_table[ENERGY_STOP - 2]);
// The loudest frames may want up to 3 dB more than that: they come out
// somewhat compressed, but everything else stays well above the output's
// rounding noise.
constexpr double SATURATION_ALLOWANCE = 1.41;

Encoding encode_at(const std::vector<float>& source, const std::vector<float>& recording, double gain,
                   const EncoderSettings& settings) {
  Encoding e;
  e.gain = gain;
  e.scaled_source = source;
  for (float& v : e.scaled_source) v *= static_cast<float>(gain);
  e.frames = analyse(e.scaled_source, settings.analysis);
  e.codes = code_frames(e.scaled_source, e.frames, settings.coder);
  if (settings.trim) {
    // A stream that starts with its first sound starts it as one after
    // silence would, and the last sound decays toward the stop frame as it
    // would toward silence.  All silence keeps one silent frame: a stream
    // that began with its stop frame would have the synthesizer play the
    // stop frame's energy for a buffer.
    int last = static_cast<int>(e.codes.size()) - 1;
    while (last > 0 && e.codes[last].energy == ENERGY_SILENT) --last;
    while (e.first_frame < last && e.codes[e.first_frame].energy == ENERGY_SILENT) ++e.first_frame;
    e.codes.erase(e.codes.begin() + last + 1, e.codes.end());
    e.codes.erase(e.codes.begin(), e.codes.begin() + e.first_frame);
  }
  e.bytes = pack_frames(e.codes);

  // The noise of unvoiced frames as a freshly started machine makes it.
  std::srand(1);
  e.rendered = render_speech(e.bytes, settings.coder.speech_volume);
  for (uint8_t sample : e.rendered) {
    if (sample <= LOWEST_SAMPLE || sample >= HIGHEST_SAMPLE) ++e.clipped_samples;
  }
  const std::vector<float> rendered = as_signal(e.rendered);
  e.distance = spectral_distance(e.scaled_source, rendered, e.frames, e.first_frame);
  e.recording_distance = cepstral_distance(recording, rendered, static_cast<long>(e.first_frame) * FRAME_SAMPLES);

  int bits = 4;  // the closing stop frame
  for (const FrameCodes& c : e.codes) bits += frame_bits(c);
  e.bits_per_second = bits / (e.codes.size() * FRAME_SAMPLES / 8000.0);
  return e;
}

// How far the loudest frame's energy goes past what the table can give.
double energy_overshoot(const Encoding& e, int speech_volume) {
  double worst = 0.0;
  for (size_t f = 0; f < e.codes.size(); ++f) {
    if (e.codes[f].energy == ENERGY_SILENT) continue;
    const double rms = e.frames[f + e.first_frame].rms;
    worst = std::max(worst, wanted_energy(e.codes[f], rms, speech_volume) / LOUDEST_ENERGY);
  }
  return worst;
}

}  // namespace

double source_rounding_rms(int sample_bits) { return sample_bits == 8 ? OUTPUT_ROUNDING_RMS : 0.0; }

Encoding encode(const std::vector<float>& source, const std::vector<float>& recording,
                const EncoderSettings& settings) {
  if (settings.gain > 0.0) return encode_at(source, recording, settings.gain, settings);
  double peak = 0.0;
  for (float v : source) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  double gain = peak > 0.0 ? 1.0 / peak : 1.0;
  Encoding e = encode_at(source, recording, gain, settings);
  // Frames louder than the loudest energy would come out too quiet.
  const double overshoot = energy_overshoot(e, settings.coder.speech_volume) / SATURATION_ALLOWANCE;
  if (overshoot > 1.0) {
    gain /= overshoot;
    e = encode_at(source, recording, gain, settings);
  }
  for (int i = 1; i < GAIN_TRIES && e.clipped_samples > 0; ++i) {
    gain *= GAIN_STEP;
    e = encode_at(source, recording, gain, settings);
  }
  return e;
}

}  // namespace vantor::lpc
