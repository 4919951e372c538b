// The pitch of voiced speech: the period over which the signal repeats.
#pragma once

#include <vector>

#include "tools/lpc-encode/lpc_analysis.h"

namespace vantor::lpc {

// Pitch period (in samples, within the settings' range) of the frame
// centred on `centre`, 0 when the signal there does not repeat closely
// enough (the voicing threshold) to be voiced.
int find_pitch(const std::vector<float>& signal, int centre, const AnalysisSettings& settings);

}  // namespace vantor::lpc
