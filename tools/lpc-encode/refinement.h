// Analysis by synthesis: each frame's codes nudged, one step at a time,
// toward the rendering whose envelope is nearest the source's.
//
// Plain LPC quantization misses where the synthesizer departs from the
// model behind it: its 8-bit output fills the spectral valleys with
// rounding noise, its tables are coarse and bounded, the chirp has little
// power in places, and every buffer glides from one frame's parameters to
// the next.  Rendering candidates through the synthesizer itself and
// judging them with the same envelope as the source takes all of that in.
#pragma once

#include <functional>
#include <vector>

#include "tools/lpc-encode/frame_packing.h"

namespace vantor::lpc {

// A candidate's distance (dB) from what it should sound like.
using Objective = std::function<double(const FrameCodes&)>;

// Single code steps of the energy (1-14) and each sent k, kept while they
// lower the objective, until no step helps or `rounds` passes are done.
// Returns the objective reached.  With a `level_objective`, the energy's
// steps are judged by it instead: a measure that leaves level aside
// cannot tell one energy from the next.  With a `span`, each k instead
// tries every code within `span` steps of its own and keeps the best: the
// fine spectrum rises and falls as formants pass the voice's harmonics, so
// a step that does not help may still lead to one two steps on that does;
// the pitch of a voiced frame then also tries the code on either side.
double refine_codes(FrameCodes& codes, const Objective& objective, int rounds,
                    const Objective* level_objective = nullptr, int span = 0);

// The envelope distance from `target` of `codes` held steady for a few
// buffers.
double steady_distance(const std::vector<double>& target, const FrameCodes& codes, int speech_volume);

// The summed envelope distance of the frames around `frame` (the one
// before, itself, the one after) when `candidate` takes its place among
// `frames`: each window of the source against the same window of the
// rendering, targets[f] being the source envelope of frame f.  Silent
// frames count too, so that energy gliding into them is paid for.
// With `fine_targets` (fine_targets[f] the smoothed log spectrum, as
// cepstral_envelope gives it, of frame f of the unmodified recording the
// source came from), each window also adds `recording_weight` times its
// fine distance from the recording's same window.
double context_distance(const std::vector<std::vector<double>>& targets,
                        const std::vector<FrameCodes>& frames, int frame, const FrameCodes& candidate,
                        int speech_volume, const std::vector<std::vector<double>>* fine_targets = nullptr,
                        double recording_weight = 0.0);

}  // namespace vantor::lpc
