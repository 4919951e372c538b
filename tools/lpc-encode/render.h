// Plays packed speech data through the machine's own synthesizer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vantor {
struct SpeechSynth;
}

namespace vantor::lpc {

// Decodes the bytes frame by frame with the synthesizer's decoder and
// lattice, as the machine does when they are sent to it, one 200-sample
// buffer per frame, up to the stop frame.  Bytes past the end read as 0
// (silent frames); without a stop frame the rendering ends once the data
// is used up.  The unvoiced noise comes from the standard generator, whose
// state the caller sets.
class SpeechRenderer {
 public:
  SpeechRenderer(const std::vector<uint8_t>& bytes, int speech_volume);
  ~SpeechRenderer();
  // Writes the next buffer's 200 samples; false once the rendering is over.
  bool next(uint8_t* buffer);

 private:
  const std::vector<uint8_t>& bytes_;
  int speech_volume_;
  std::unique_ptr<SpeechSynth> synth_;
  bool over_ = false;
};

// Every sample of the rendering.
std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume);

// The machine's sample bytes as a signal about 0, full scale (128 steps) 1.0.
std::vector<float> as_signal(const std::vector<uint8_t>& samples);

}  // namespace vantor::lpc
