// An audio device that plays in emulated time.  The headless runner has no
// wall clock: time is the number of speaker samples the machine has
// produced, 44,100 to the emulated second.  A device of any rate plays its
// queued buffers back to back at its own rate and hands each one back once
// emulated time has passed its last sample, so every run gives the same
// completion notices at the same points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/audio_buffer_queue.h"

namespace vantor {

class EmulatedAudioDevice : public AudioBufferQueue {
 public:
  // now points at the emulated time, in speaker samples.
  EmulatedAudioDevice(int32_t sample_rate, AudioDoneCallback done, void* instance,
                      const int64_t* now);

  int32_t reset() override;
  std::string error_text(int32_t code) override;

  // Hands back, in order, every buffer whose last sample lies at or before
  // the current emulated time.
  void complete_due();

  int32_t sample_rate() const { return sample_rate_; }
  // Every sample written, in order, when recording is on.
  bool recording = false;
  std::vector<uint8_t> recorded;
  int64_t samples_written = 0;

 private:
  // Tags each buffer with the speaker sample at which its playback ends.
  int64_t accepted(const AudioBufferHeader& header) override;

  int32_t sample_rate_;
  const int64_t* now_;
  int64_t play_end_ = 0;  // in this device's samples
  // At or before the oldest queued buffer's tag, so that nothing is due
  // before it: complete_due looks at the queue only once it has come.
  int64_t next_due_ = INT64_MAX;
};

}  // namespace vantor
