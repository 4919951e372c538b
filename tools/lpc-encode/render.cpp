#include "tools/lpc-encode/render.h"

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

SpeechRenderer::SpeechRenderer(const std::vector<uint8_t>& bytes, int speech_volume)
    : bytes_(bytes), speech_volume_(speech_volume), synth_(std::make_unique<SpeechSynth>()) {
  fill_fifo(*synth_, bytes_);
  decode_frame(*synth_);  // primes the targets with the first frame
}

SpeechRenderer::~SpeechRenderer() = default;

bool SpeechRenderer::next(uint8_t* buffer) {
  if (over_) return false;
  fill_fifo(*synth_, bytes_);
  decode_frame(*synth_);
  synthesize_buffer(*synth_, speech_volume_, buffer);
  // The utterance is complete at the stop frame, or without one once the
  // decoder has gone past the data.
  over_ = synth_->target_energy == STOP_ENERGY || synth_->fifo_bytes_read > static_cast<int64_t>(bytes_.size());
  return true;
}

std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume) {
  SpeechRenderer renderer(bytes, speech_volume);
  std::vector<uint8_t> samples;
  uint8_t buffer[SPEECH_BUFFER_SAMPLES];
  while (renderer.next(buffer)) samples.insert(samples.end(), buffer, buffer + SPEECH_BUFFER_SAMPLES);
  return samples;
}

std::vector<float> as_signal(const std::vector<uint8_t>& samples) {
  std::vector<float> signal(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) signal[i] = (samples[i] - 128) / 128.0f;
  return signal;
}

}  // namespace vantor::lpc
