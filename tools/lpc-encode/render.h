// Plays packed speech data through the machine's own synthesizer.
#pragma once

#include <cstdint>
#include <vector>

namespace vantor::lpc {

// Feeds the bytes to a fresh synthesizer as the co-processor would and
// returns every 8 kHz sample it produced, up to its stop frame.
std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume);

}  // namespace vantor::lpc
