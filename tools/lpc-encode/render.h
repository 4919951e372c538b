// Plays packed speech data through the machine's own synthesizer.
#pragma once

#include <cstdint>
#include <vector>

namespace vantor::lpc {

// Decodes the bytes frame by frame with the synthesizer's decoder and
// lattice, as the machine does when they are sent to it, and returns every
// 8 kHz sample up to the stop frame: one 200-sample buffer per frame.  Bytes
// past the end read as 0 (silent frames); without a stop frame the
// rendering ends once the data is used up.  The unvoiced noise comes from
// the standard generator, whose state the caller sets.
std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume);

// The machine's sample bytes as a signal about 0, full scale (128 steps) 1.0.
std::vector<float> as_signal(const std::vector<uint8_t>& samples);

}  // namespace vantor::lpc
