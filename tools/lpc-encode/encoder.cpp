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

// The source is coded a minute at a time, with a few frames of it on each
// side: the refinement renders a frame among the three before and the two
// after it, and every frame's window reaches half a frame further.
constexpr long PIECE_FRAMES = 2400;
constexpr long MARGIN_FRAMES = 5;

// A stretch of frames coded together: its own frames [first, end) and the
// samples [from, to) it is analysed from.  A stretch at the start or the end
// of the source takes it from the source's first or to its last sample.
struct Stretch {
  long first, end, from, to;
};

Stretch stretch(long index, long frames, long length) {
  Stretch s;
  s.first = index * PIECE_FRAMES;
  s.end = std::min(frames, s.first + PIECE_FRAMES);
  s.from = std::max(0L, (s.first - MARGIN_FRAMES) * FRAME_SAMPLES);
  s.to = s.end >= frames ? length : std::min(length, (s.end + MARGIN_FRAMES) * FRAME_SAMPLES);
  return s;
}

long frame_count(long length) { return length / FRAME_SAMPLES + 1; }
long stretch_count(long length) { return (frame_count(length) + PIECE_FRAMES - 1) / PIECE_FRAMES; }

void scale(std::vector<float>& signal, double gain) {
  for (float& v : signal) v *= static_cast<float>(gain);
}

// What the whole source has before any coding: its peak, and the power of
// the recording's loudest frame.
struct SourceLevels {
  double peak = 0.0;
  double loudest_frame = 0.0;
};

bool measure(SourcePieces& pieces, SourceLevels& levels, std::string& error) {
  const long length = pieces.length();
  std::vector<float> source, recording;
  for (long i = 0; i < stretch_count(length); ++i) {
    const Stretch s = stretch(i, frame_count(length), length);
    const long from = s.first * FRAME_SAMPLES - FRAME_SAMPLES;
    if (!pieces.read(from, s.end * FRAME_SAMPLES + FRAME_SAMPLES, source, recording, error)) return false;
    for (long n = s.first * FRAME_SAMPLES; n < std::min(length, s.end * FRAME_SAMPLES); ++n) {
      levels.peak = std::max(levels.peak, static_cast<double>(std::fabs(source[n - from])));
    }
    for (long f = s.first; f < s.end; ++f) {
      levels.loudest_frame = std::max(levels.loudest_frame, cepstral_frame_power(recording, f * FRAME_SAMPLES - from));
    }
  }
  return true;
}

// The machine's rendering, a buffer at a time, over a window of samples
// that moves forward through it: rendered sample n is source sample
// n + offset.
class RenderingWindow {
 public:
  RenderingWindow(const std::vector<uint8_t>& bytes, int speech_volume, long offset, Encoding& e, bool keep)
      : renderer_(bytes, speech_volume), offset_(offset), e_(e), keep_(keep) {}

  // Source samples [from, to) of the rendering, zero where there is none.
  void span(long from, long to, std::vector<float>& out) {
    while (!over_ && produced_ < to - offset_) more();
    out.assign(static_cast<size_t>(to - from), 0.0f);
    for (long n = from; n < to; ++n) {
      const long i = n - offset_ - base_;
      if (i >= 0 && i < static_cast<long>(window_.size())) out[n - from] = window_[i];
    }
    // Nothing before `from` is asked for again.
    const long drop = std::clamp(from - offset_ - base_, 0L, static_cast<long>(window_.size()));
    window_.erase(window_.begin(), window_.begin() + drop);
    base_ += drop;
  }

  void finish() {
    while (!over_) more();
  }

 private:
  void more() {
    uint8_t buffer[FRAME_SAMPLES];
    if (!renderer_.next(buffer)) {
      over_ = true;
      return;
    }
    for (uint8_t sample : buffer) {
      if (sample <= LOWEST_SAMPLE || sample >= HIGHEST_SAMPLE) ++e_.clipped_samples;
      window_.push_back((sample - 128) / 128.0f);
    }
    if (keep_) e_.rendered.insert(e_.rendered.end(), buffer, buffer + FRAME_SAMPLES);
    produced_ += FRAME_SAMPLES;
  }

  SpeechRenderer renderer_;
  long offset_;
  Encoding& e_;
  bool keep_;
  std::vector<float> window_;
  long base_ = 0, produced_ = 0;
  bool over_ = false;
};

bool encode_at(SourcePieces& pieces, const SourceLevels& levels, double gain, const EncoderSettings& settings,
               Encoding& e, std::string& error) {
  e = Encoding{};
  e.gain = gain;
  const long length = pieces.length();
  const long frames = frame_count(length);
  e.frames.resize(frames);
  e.codes.resize(frames);
  std::vector<float> source, recording;
  for (long i = 0; i < stretch_count(length); ++i) {
    const Stretch s = stretch(i, frames, length);
    if (!pieces.read(s.from, s.to, source, recording, error)) return false;
    scale(source, gain);
    const std::vector<FrameAnalysis> analysis = analyse(source, settings.analysis);
    const std::vector<FrameCodes> codes = code_frames(source, analysis, settings.coder);
    const long skipped = s.from / FRAME_SAMPLES;  // frames before the stretch's first sample
    for (long f = s.first; f < s.end; ++f) {
      const FrameAnalysis& a = analysis[f - skipped];
      e.frames[f] = FrameSummary{a.silent, a.voiced, a.period, a.rms};
    }
    std::copy(codes.begin() + (s.first - skipped), codes.begin() + (s.end - skipped), e.codes.begin() + s.first);
  }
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
  RenderingWindow rendering(e.bytes, settings.coder.speech_volume, static_cast<long>(e.first_frame) * FRAME_SAMPLES,
                            e, settings.keep_rendering);
  std::vector<float> rendered;
  const double counted = counted_power(levels.loudest_frame);
  for (long i = 0; i < stretch_count(length); ++i) {
    const Stretch s = stretch(i, frames, length);
    const long from = s.first * FRAME_SAMPLES - FRAME_SAMPLES, to = s.end * FRAME_SAMPLES + FRAME_SAMPLES;
    if (!pieces.read(from, to, source, recording, error)) return false;
    rendering.span(from, to, rendered);
    std::vector<float> scaled = source;
    scale(scaled, gain);
    for (long f = s.first; f < s.end; ++f) {
      const long centre = f * FRAME_SAMPLES - from;
      if (f >= e.first_frame && !e.frames[f].silent) {
        e.distance.add(static_cast<int>(f), e.frames[f].voiced,
                       envelope_distance(frame_envelope(scaled, static_cast<int>(centre)),
                                         frame_envelope(rendered, static_cast<int>(centre))));
      }
      if (levels.loudest_frame > 0.0 && cepstral_frame_power(recording, centre) >= counted) {
        e.recording_distance.add(f, cepstral_frame_distance(recording, centre, rendered, centre));
      }
    }
  }
  rendering.finish();
  e.distance.frame_db.resize(frames, -1.0);
  e.distance.finish();
  e.recording_distance.frame_db.resize(frames, -1.0);
  e.recording_distance.finish();

  int bits = 4;  // the closing stop frame
  for (const FrameCodes& c : e.codes) bits += frame_bits(c);
  e.bits_per_second = bits / (e.codes.size() * FRAME_SAMPLES / 8000.0);
  return true;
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

bool encode(SourcePieces& pieces, const EncoderSettings& settings, Encoding& e, std::string& error) {
  SourceLevels levels;
  if (!measure(pieces, levels, error)) return false;
  if (settings.gain > 0.0) return encode_at(pieces, levels, settings.gain, settings, e, error);
  double gain = levels.peak > 0.0 ? 1.0 / levels.peak : 1.0;
  if (!encode_at(pieces, levels, gain, settings, e, error)) return false;
  // Frames louder than the loudest energy would come out too quiet.
  const double overshoot = energy_overshoot(e, settings.coder.speech_volume) / SATURATION_ALLOWANCE;
  if (overshoot > 1.0) {
    gain /= overshoot;
    if (!encode_at(pieces, levels, gain, settings, e, error)) return false;
  }
  for (int i = 1; i < GAIN_TRIES && e.clipped_samples > 0; ++i) {
    gain *= GAIN_STEP;
    if (!encode_at(pieces, levels, gain, settings, e, error)) return false;
  }
  return true;
}

Encoding encode(const std::vector<float>& source, const std::vector<float>& recording,
                const EncoderSettings& settings) {
  MemorySource pieces(source, recording);
  Encoding e;
  std::string error;
  encode(pieces, settings, e, error);  // signals in memory are always read
  return e;
}

}  // namespace vantor::lpc
