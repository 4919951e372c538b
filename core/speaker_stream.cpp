// The speaker's audio stream.  Its five buffers circulate between the
// machine, which fills one per host tick while running the CPU, and the
// audio device, which hands each back once played.
#include <cstring>
#include <mutex>

#include "core/open_audio.h"
#include "core/run_loop.h"

namespace vantor {

void open_speaker_stream(Machine& m) {
  SpeakerStream& speaker = m.speaker;
  {
    std::lock_guard<std::mutex> lock(speaker.speaker_lock);
    speaker.free_buffers = SPEAKER_BUFFERS;
  }
  speaker.next_buffer = 0;
  speaker.cycle_surplus = 0;
  for (int32_t i = 0; i < SPEAKER_BUFFERS; ++i) {
    speaker.headers[i] = AudioBufferHeader{speaker.buffers + i * SPEAKER_BUFFER_SAMPLES,
                                           SPEAKER_BUFFER_SAMPLES, 0, 0, 0};
  }
  // The completion callback needs both the counter and its lock, so the
  // instance value is the stream itself.
  speaker.device = open_audio_stream(m, SPEAKER_SAMPLE_RATE, speaker_buffer_done, &speaker);
}

void speaker_buffer_done(void*, int32_t message, void* instance, AudioBufferHeader*) {
  if (message != WOM_DONE) return;
  SpeakerStream& speaker = *static_cast<SpeakerStream*>(instance);
  std::lock_guard<std::mutex> lock(speaker.speaker_lock);
  speaker.free_buffers += 1;
}

void refill_speaker_buffer(Machine& m) {
  SpeakerStream& speaker = m.speaker;
  {
    // Read under the lock: the callback may be writing it on its own thread.
    std::lock_guard<std::mutex> lock(speaker.speaker_lock);
    if (speaker.free_buffers <= 0) return;
  }
  const int32_t cycles = cycles_per_sample(m.config.frequency);
  AudioBufferHeader& header = speaker.headers[speaker.next_buffer];
  uint8_t* samples = speaker.buffers + speaker.next_buffer * SPEAKER_BUFFER_SAMPLES;
  // Without a device nothing was ever prepared, and prepare and write count
  // as failed: the buffer is filled, the machine runs, nothing plays.
  AudioDevice* device = speaker.device;
  if (device != nullptr && (header.flags & WHDR_PREPARED) != 0) device->unprepare(header);

  if (m.shell.paused == 1) {
    std::memset(samples, SAMPLE_REST, SPEAKER_BUFFER_SAMPLES);
    present_frame(m);
  } else {
    run_samples(m, cycles, samples, SPEAKER_BUFFER_SAMPLES);
  }

  if (device != nullptr) {
    device->prepare(header);
    device->write(header);
  }
  {
    std::lock_guard<std::mutex> lock(speaker.speaker_lock);
    speaker.free_buffers -= 1;
  }
  speaker.next_buffer = (speaker.next_buffer + 1) % SPEAKER_BUFFERS;
}

}  // namespace vantor
