// TMS5220 speech synthesizer and its 8,000 Hz output stream.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/host.h"
#include "speech/noise_generator.h"

namespace vantor {

constexpr int32_t SPEECH_FIFO_SIZE = 4000;
constexpr int32_t SPEECH_BUFFERS = 500;
constexpr int32_t SPEECH_BUFFER_SAMPLES = 200;
constexpr int32_t SPEECH_SAMPLE_RATE = 8000;

struct SpeechSynth {
  uint8_t speech_fifo[SPEECH_FIFO_SIZE] = {};
  int32_t fifo_write_position = 0;
  int32_t fifo_read_position = 0;
  int32_t current_byte = 0;
  int32_t bit_position = 0;
  int32_t target_energy = 0;
  int32_t target_pitch = 0;
  int32_t target_k[10] = {};
  int32_t repeat_flag = 0;
  int32_t frame_energy = 0;
  int32_t frame_pitch = 0;
  int32_t frame_k[10] = {};
  int32_t lattice_state[10] = {};
  int32_t excitation_position = 0;
  // Bytes stored and bytes loaded by the bit reader since speech_reset.
  // The positions wrap at 4,000; these do not, so the priming and the
  // 8-byte margin stay right however long an utterance runs.
  int64_t fifo_bytes_written = 0;
  int64_t fifo_bytes_read = 0;
  // Set when a frame, or the request for more data, found every one of the
  // device's buffers still queued; speech_poll carries on once one is back.
  bool waiting_for_buffer = false;
  // The unvoiced excitation's bits; not part of a machine-state image.
  NoiseGenerator noise;
};

struct SpeechStream {
  // Each header points at its own 200 samples from the start, so a machine
  // whose stream was never opened still synthesizes into valid memory.
  SpeechStream() {
    for (int32_t i = 0; i < SPEECH_BUFFERS; ++i) {
      headers[i].data = samples + i * SPEECH_BUFFER_SAMPLES;
      headers[i].length = SPEECH_BUFFER_SAMPLES;
    }
  }
  SpeechStream(const SpeechStream&) = delete;
  SpeechStream& operator=(const SpeechStream&) = delete;

  AudioDevice* speech_device = nullptr;
  uint8_t samples[SPEECH_BUFFERS * SPEECH_BUFFER_SAMPLES] = {};
  AudioBufferHeader headers[SPEECH_BUFFERS];
  int32_t free_speech_buffers = SPEECH_BUFFERS;  // guarded by speech_lock
  int32_t next_buffer_index = 0;
  // Changed only under speech_lock; atomic so that speech_poll can see
  // without the lock that there is nothing to report, which is nearly
  // always the case.
  std::atomic<int32_t> speech_status{0};
  std::mutex speech_lock;
};

}  // namespace vantor
