// Turning analysed frames into the codes of synthesizer frames.
#pragma once

#include <vector>

#include "tools/lpc-encode/frame_packing.h"
#include "tools/lpc-encode/lpc_analysis.h"

namespace vantor::lpc {

struct CoderSettings {
  int speech_volume = 2;          // the machine's output gain the data is made for
  int refine_rounds = 4;          // passes of single-step refinement per frame; 0 none
  int context_sweeps = 3;         // refinements of every frame among its neighbours; 0 none
  double anchor = 0.0;            // dB per squared code step a refined k pays for leaving the analysis
  double repeat_tolerance = 16.0;  // dB a repeat frame may cost the frames around it; < 0 never
  double recording_weight = 10.0;  // of the fine distance from the recording among neighbours
  int search_span = 3;  // code steps each k tries each way among neighbours, recording weighted; 0 one at a time
};

// Nearest-entry quantization of pitch and k and the energy whose level
// matches the frame's; then each frame refined against its rendering, first
// held steady, then among its neighbours; then repeat frames wherever the
// previous k serve nearly as well.  `source` is the analysed signal.
std::vector<FrameCodes> code_frames(const std::vector<float>& source,
                                    const std::vector<FrameAnalysis>& frames, const CoderSettings& settings,
                                    const std::vector<float>* recording = nullptr);

}  // namespace vantor::lpc
