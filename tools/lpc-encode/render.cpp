#include "tools/lpc-encode/render.h"

#include <memory>

#include "speech/speech_synth.h"

namespace vantor::lpc {

namespace {

// A frame is at most 50 bits: the decoder never reads more than 8 bytes
// past the last byte it loaded.
constexpr int64_t FRAME_BYTES = 8;

// Puts the bytes the next frame may need into the FIFO, where the decoder
// will load them.
void fill_fifo(SpeechSynth& synth, const std::vector<uint8_t>& bytes) {
  for (int64_t i = synth.fifo_bytes_read; i < synth.fifo_bytes_read + FRAME_BYTES; ++i) {
    synth.speech_fifo[i % SPEECH_FIFO_SIZE] = i < static_cast<int64_t>(bytes.size()) ? bytes[i] : 0;
  }
}

}  // namespace

std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume) {
  auto synth = std::make_unique<SpeechSynth>();
  std::vector<uint8_t> samples;
  fill_fifo(*synth, bytes);
  decode_frame(*synth);  // primes the targets with the first frame
  for (;;) {
    fill_fifo(*synth, bytes);
    decode_frame(*synth);
    samples.resize(samples.size() + SPEECH_BUFFER_SAMPLES);
    synthesize_buffer(*synth, speech_volume, samples.data() + samples.size() - SPEECH_BUFFER_SAMPLES);
    if (synth->target_energy == STOP_ENERGY) break;  // the utterance is complete
    // Without a stop frame: once the decoder has gone past the data.
    if (synth->fifo_bytes_read > static_cast<int64_t>(bytes.size())) break;
  }
  return samples;
}

std::vector<float> as_signal(const std::vector<uint8_t>& samples) {
  std::vector<float> signal(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) signal[i] = (samples[i] - 128) / 128.0f;
  return signal;
}

}  // namespace vantor::lpc
