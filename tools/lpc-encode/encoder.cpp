#include "tools/lpc-encode/encoder.h"

#include <cmath>
#include <cstdlib>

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
// Energies up to half a step above the top entry (5514) still round to it.
const double LOUDEST_ENERGY = std::sqrt(5514.0 * 5514.0 * 5514.0 / 3904.0);
// The loudest frames may want up to 3 dB more than that: they come out
// somewhat compressed, but everything else stays well above the output's
// rounding noise.
constexpr double SATURATION_ALLOWANCE = 1.41;

Encoding encode_at(const std::vector<float>& source, double gain, const EncoderSettings& settings) {
  Encoding e;
  e.gain = gain;
  e.scaled_source = source;
  for (float& v : e.scaled_source) v *= static_cast<float>(gain);
  e.frames = analyse(e.scaled_source, settings.analysis);
  e.codes = code_frames(e.scaled_source, e.frames, settings.coder);
  e.bytes = pack_frames(e.codes);

  // The noise of unvoiced frames as a freshly started machine makes it.
  std::srand(1);
  e.rendered = render_speech(e.bytes, settings.coder.speech_volume);
  std::vector<float> rendered(e.rendered.size());
  for (size_t i = 0; i < rendered.size(); ++i) {
    rendered[i] = (e.rendered[i] - 128) / 128.0f;
    if (e.rendered[i] <= LOWEST_SAMPLE || e.rendered[i] >= HIGHEST_SAMPLE) ++e.clipped_samples;
  }
  e.distance = spectral_distance(e.scaled_source, rendered, e.frames);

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
    worst = std::max(worst, wanted_energy(e.codes[f], e.frames[f].rms, speech_volume) / LOUDEST_ENERGY);
  }
  return worst;
}

}  // namespace

double source_rounding_rms(int sample_bits) { return sample_bits == 8 ? OUTPUT_ROUNDING_RMS : 0.0; }

Encoding encode(const std::vector<float>& source, const EncoderSettings& settings) {
  if (settings.gain > 0.0) return encode_at(source, settings.gain, settings);
  double peak = 0.0;
  for (float v : source) peak = std::max(peak, static_cast<double>(std::fabs(v)));
  double gain = peak > 0.0 ? 1.0 / peak : 1.0;
  Encoding e = encode_at(source, gain, settings);
  // Frames louder than the loudest energy would come out too quiet.
  const double overshoot = energy_overshoot(e, settings.coder.speech_volume) / SATURATION_ALLOWANCE;
  if (overshoot > 1.0) {
    gain /= overshoot;
    e = encode_at(source, gain, settings);
  }
  for (int i = 1; i < GAIN_TRIES && e.clipped_samples > 0; ++i) {
    gain *= GAIN_STEP;
    e = encode_at(source, gain, settings);
  }
  return e;
}

}  // namespace vantor::lpc
