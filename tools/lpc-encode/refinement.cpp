#include "tools/lpc-encode/refinement.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "speech/speech_tables.h"
#include "tools/lpc-encode/cepstral_distance.h"
#include "tools/lpc-encode/lpc_analysis.h"
#include "tools/lpc-encode/render.h"
#include "tools/lpc-encode/spectral_distance.h"

namespace vantor::lpc {

namespace {

// A steady rendering: the first buffer settles the lattice and the last
// decays toward the stop frame; the envelope is taken between.
constexpr int STEADY_FRAMES = 4;
// A frame's buffers reach back to the window of the frame before it; the
// lattice settles for two buffers before that.
constexpr int SETTLING_FRAMES = 2;
// The pitch codes, and how far a wider search moves the pitch each way.
constexpr int PITCH_CODES = 64;
constexpr int PITCH_SPAN = 1;

// The machine's rendering of the frames, with the synthesizer fresh.
// Repeat frames are sent in full, which the decoder turns into the same
// values, so that a stretch cut from the middle of a stream plays as it
// does there.
std::vector<float> render_frames(std::vector<FrameCodes> frames, int speech_volume) {
  for (FrameCodes& codes : frames) codes.repeat = 0;
  // Every candidate hears the same noise, so that only the codes differ.
  std::srand(1);
  return as_signal(render_speech(pack_frames(frames), speech_volume));
}

// Walks `code` a step at a time each way within [lowest, highest] while
// the step keeps lowering `judge`, which `best` holds the value of.  True
// when the code moved.
bool walk(FrameCodes& codes, int& code, int lowest, int highest, const Objective& judge, double& best) {
  bool moved = false;
  for (int step : {-1, 1}) {
    while (code + step >= lowest && code + step <= highest) {
      code += step;
      const double distance = judge(codes);
      if (distance + 1e-9 < best) {
        best = distance;
        moved = true;
      } else {
        code -= step;
        break;
      }
    }
  }
  return moved;
}

// Tries every value of `code` within `span` of it and in [lowest, highest],
// keeping the one that lowers `judge` most.  True when the code moved.
bool scan(FrameCodes& codes, int& code, int lowest, int highest, int span, const Objective& judge,
          double& best) {
  const int own = code;
  int chosen = own;
  for (int value = std::max(lowest, own - span); value <= std::min(highest, own + span); ++value) {
    if (value == own) continue;
    code = value;
    const double distance = judge(codes);
    if (distance + 1e-9 < best) {
      best = distance;
      chosen = value;
    }
  }
  code = chosen;
  return chosen != own;
}

}  // namespace

double refine_codes(FrameCodes& codes, const Objective& objective, int rounds, const Objective* level_objective,
                    int span) {
  double best = objective(codes);
  const int coded = codes.pitch == 0 ? 4 : LPC_ORDER;
  for (int round = 0; round < rounds; ++round) {
    bool improved = false;
    // The pitch sets where the harmonics fall under the formants: a code
    // either way may fit the fine spectrum better than the nearest one.
    if (span > 0 && codes.pitch != 0 && scan(codes, codes.pitch, 1, PITCH_CODES - 1, PITCH_SPAN, objective, best)) {
      improved = true;
    }
    // Parameters 0.. are the k, the last one the energy: walked after the
    // k, it puts right the level their moves changed.
    for (int parameter = 0; parameter <= coded; ++parameter) {
      if (parameter == coded) parameter = -1;
      int& code = parameter < 0 ? codes.energy : codes.k[parameter];
      const int lowest = parameter < 0 ? 1 : 0;
      const int highest = parameter < 0 ? ENERGY_STOP - 1 : (1 << k_code_bits[parameter]) - 1;
      if (parameter < 0 && level_objective != nullptr) {
        double level_best = (*level_objective)(codes);
        if (walk(codes, code, lowest, highest, *level_objective, level_best)) {
          best = objective(codes);
          improved = true;
        }
      } else if (parameter >= 0 && span > 0 ? scan(codes, code, lowest, highest, span, objective, best)
                                             : walk(codes, code, lowest, highest, objective, best)) {
        improved = true;
      }
      if (parameter < 0) break;
    }
    if (!improved) break;
  }
  return best;
}

double steady_distance(const std::vector<double>& target, const FrameCodes& codes, int speech_volume) {
  const std::vector<float> samples =
      render_frames(std::vector<FrameCodes>(STEADY_FRAMES, codes), speech_volume);
  return envelope_distance(target, frame_envelope(samples, (STEADY_FRAMES / 2) * FRAME_SAMPLES));
}

double context_distance(const std::vector<std::vector<double>>& targets,
                        const std::vector<FrameCodes>& frames, int frame, const FrameCodes& candidate,
                        int speech_volume, const std::vector<std::vector<double>>* fine_targets,
                        double recording_weight) {
  const int count = static_cast<int>(frames.size());
  const int first = std::max(0, frame - 1 - SETTLING_FRAMES);
  // Two frames past this one, so that the buffer after it glides toward
  // the right parameters.
  const int last = std::min(count - 1, frame + 2);
  std::vector<FrameCodes> part(frames.begin() + first, frames.begin() + last + 1);
  part[frame - first] = candidate;
  const std::vector<float> samples = render_frames(std::move(part), speech_volume);
  double sum = 0.0;
  for (int f = std::max(0, frame - 1); f <= std::min(count - 1, frame + 1); ++f) {
    sum += envelope_distance(targets[f], frame_envelope(samples, (f - first) * FRAME_SAMPLES));
    if (fine_targets != nullptr) {
      sum += recording_weight *
             cepstral_envelope_distance((*fine_targets)[f],
                                        cepstral_envelope(samples, static_cast<long>(f - first) * FRAME_SAMPLES));
    }
  }
  return sum;
}

}  // namespace vantor::lpc
