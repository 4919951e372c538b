// The speaker's audio stream: five 1,024-sample buffers at 44,100 Hz whose
// return from the audio device paces the whole machine.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/host.h"

namespace vantor {

constexpr int32_t SPEAKER_BUFFERS = 5;
constexpr int32_t SPEAKER_BUFFER_SAMPLES = 1024;
constexpr int32_t SPEAKER_SAMPLE_RATE = 44100;

struct SpeakerStream {
  AudioDevice* device = nullptr;  // null when opening failed
  uint8_t buffers[SPEAKER_BUFFERS * SPEAKER_BUFFER_SAMPLES] = {};
  AudioBufferHeader headers[SPEAKER_BUFFERS];
  int32_t free_buffers = SPEAKER_BUFFERS;  // guarded by speaker_lock
  int32_t next_buffer = 0;
  int32_t cycle_surplus = 0;
  std::mutex speaker_lock;
};

}  // namespace vantor
