#include "tools/lpc-encode/frame_coder.h"

#include "tools/lpc-encode/cepstral_distance.h"
#include "tools/lpc-encode/refinement.h"
#include "tools/lpc-encode/spectral_distance.h"
#include "tools/lpc-encode/synth_model.h"

namespace vantor::lpc {

namespace {

// The context distance adds up the windows of three frames.
constexpr double CONTEXT_WINDOWS = 3.0;

FrameCodes quantize(const FrameAnalysis& frame, int speech_volume) {
  FrameCodes codes;
  if (frame.silent) return codes;
  if (frame.voiced) codes.pitch = nearest_pitch_code(frame.period);
  const int coded = codes.pitch == 0 ? 4 : LPC_ORDER;
  for (int i = 0; i < coded; ++i) codes.k[i] = nearest_k_code(i, frame.k[i]);
  codes.energy = energy_code_for(codes, frame.rms, speech_volume);
  return codes;
}

// Repeat frames where the k the decoder holds (those of the last frame that
// sent them, with the same voicing: an unvoiced frame clears k5-k10) serve
// nearly as well as the frame's own.
void choose_repeats(const std::vector<std::vector<double>>& targets, std::vector<FrameCodes>& codes,
                    const CoderSettings& settings, const std::vector<std::vector<double>>* fine_targets) {
  const bool weighted = fine_targets != nullptr;
  int sent = -1;  // the frame whose k the decoder holds
  for (int f = 0; f < static_cast<int>(codes.size()); ++f) {
    FrameCodes& own = codes[f];
    if (own.energy == ENERGY_SILENT) {
      sent = -1;  // silence clears the decoder's k
      continue;
    }
    if (sent >= 0 && (codes[sent].pitch == 0) == (own.pitch == 0)) {
      auto in_context = [&](const FrameCodes& c) {
        return context_distance(targets, codes, f, c, settings.speech_volume, fine_targets,
                                settings.recording_weight);
      };
      FrameCodes repeat = own;
      repeat.repeat = 1;
      for (int i = 0; i < LPC_ORDER; ++i) repeat.k[i] = codes[sent].k[i];
      // Only the energy may still move: the k are the decoder's.  As in the
      // refinement, the envelopes alone judge the level when the
      // recording's level-free distance is counted.
      auto level = [&](const FrameCodes& c) {
        return weighted ? context_distance(targets, codes, f, c, settings.speech_volume) : in_context(c);
      };
      double level_best = level(repeat);
      for (int step : {-1, 1}) {
        FrameCodes louder = repeat;
        louder.energy += step;
        if (louder.energy < 1 || louder.energy >= ENERGY_STOP) continue;
        const double d = level(louder);
        if (d < level_best) {
          level_best = d;
          repeat = louder;
        }
      }
      if (in_context(repeat) <= in_context(own) + settings.repeat_tolerance) {
        own = repeat;
        continue;
      }
    }
    sent = f;
  }
}

}  // namespace

std::vector<FrameCodes> code_frames(const std::vector<float>& source,
                                    const std::vector<FrameAnalysis>& frames, const CoderSettings& settings,
                                    const std::vector<float>* recording) {
  const int count = static_cast<int>(frames.size());
  std::vector<FrameCodes> codes(count);
  std::vector<std::vector<double>> targets(count);
  for (int f = 0; f < count; ++f) {
    codes[f] = quantize(frames[f], settings.speech_volume);
    targets[f] = frame_envelope(source, f * FRAME_SAMPLES);
  }
  // The recording's fine spectrum, when it counts, and the wider search it
  // serves.
  const bool weighted = recording != nullptr && settings.recording_weight > 0.0;
  // Only the windows around sounding frames are ever judged.
  std::vector<std::vector<double>> fine(weighted ? count : 0);
  for (int f = 0; f < static_cast<int>(fine.size()); ++f) {
    const bool judged = (f > 0 && !frames[f - 1].silent) || !frames[f].silent || (f + 1 < count && !frames[f + 1].silent);
    if (judged) fine[f] = cepstral_envelope(*recording, static_cast<long>(f) * FRAME_SAMPLES);
  }
  const std::vector<std::vector<double>>* fine_targets = weighted ? &fine : nullptr;
  const int span = weighted ? settings.search_span : 0;
  const std::vector<FrameCodes> anchors = codes;
  // Leaving the analysed k costs a little per step, so that where the
  // rendering hardly tells candidates apart the analysis wins.
  auto penalty = [&](int f, const FrameCodes& c) {
    double sum = 0.0;
    for (int i = 0; i < LPC_ORDER; ++i) sum += (c.k[i] - anchors[f].k[i]) * (c.k[i] - anchors[f].k[i]);
    return settings.anchor * sum;
  };
  for (int f = 0; f < count; ++f) {
    if (codes[f].energy == ENERGY_SILENT) continue;
    refine_codes(
        codes[f],
        [&](const FrameCodes& c) {
          return steady_distance(targets[f], c, settings.speech_volume) + penalty(f, c);
        },
        settings.refine_rounds);
  }
  for (int sweep = 0; sweep < settings.context_sweeps; ++sweep) {
    for (int f = 0; f < count; ++f) {
      if (codes[f].energy == ENERGY_SILENT) continue;
      // The energy is judged by the envelopes alone, which keep the level.
      const Objective level = [&](const FrameCodes& c) {
        return context_distance(targets, codes, f, c, settings.speech_volume) + CONTEXT_WINDOWS * penalty(f, c);
      };
      const Objective objective = [&](const FrameCodes& c) {
        return context_distance(targets, codes, f, c, settings.speech_volume, fine_targets,
                                settings.recording_weight) +
               CONTEXT_WINDOWS * penalty(f, c);
      };
      double best = refine_codes(codes[f], objective, settings.refine_rounds, weighted ? &level : nullptr, span);
      if (!weighted) continue;
      // The fine spectrum has many local minima; a neighbour's k, where the
      // voicing is the same, is another place to start from.
      for (int g : {f - 1, f + 1}) {
        if (g < 0 || g >= count || codes[g].energy == ENERGY_SILENT || (codes[g].pitch == 0) != (codes[f].pitch == 0)) {
          continue;
        }
        FrameCodes start = codes[f];
        for (int i = 0; i < LPC_ORDER; ++i) start.k[i] = codes[g].k[i];
        const double reached = refine_codes(start, objective, settings.refine_rounds, &level, span);
        if (reached < best) {
          best = reached;
          codes[f] = start;
        }
      }
    }
  }
  if (settings.repeat_tolerance >= 0.0) choose_repeats(targets, codes, settings, fine_targets);
  return codes;
}

}  // namespace vantor::lpc
