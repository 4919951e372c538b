#include "host/headless/emulated_audio_device.h"

#include <algorithm>
#include <cstdint>

#include "core/speaker_state.h"

namespace vantor {

EmulatedAudioDevice::EmulatedAudioDevice(int32_t sample_rate, AudioDoneCallback done,
                                         void* instance, const int64_t* now)
    : AudioBufferQueue(done, instance), sample_rate_(sample_rate), now_(now) {}

int64_t EmulatedAudioDevice::accepted(const AudioBufferHeader& header) {
  // Playback starts when the buffer is written, or when the one before it
  // ends.  Its end, in this device's samples, falls within a speaker
  // sample; the notice comes once emulated time has reached that sample.
  const int64_t now_here = *now_ * sample_rate_ / SPEAKER_SAMPLE_RATE;
  const int64_t start = std::max(play_end_, now_here);
  play_end_ = start + header.length;
  if (recording) recorded.insert(recorded.end(), header.data, header.data + header.length);
  samples_written += header.length;
  const int64_t due = (play_end_ * SPEAKER_SAMPLE_RATE + sample_rate_ - 1) / sample_rate_;
  next_due_ = std::min(next_due_, due);
  return due;
}

int32_t EmulatedAudioDevice::reset() {
  next_due_ = INT64_MAX;  // before: a buffer written again as one comes back counts
  AudioBufferQueue::reset();
  play_end_ = *now_ * sample_rate_ / SPEAKER_SAMPLE_RATE;
  return 0;
}

std::string EmulatedAudioDevice::error_text(int32_t code) {
  switch (code) {
    case AUDIO_STILL_PLAYING:
      return "the buffer is still playing";
    case AUDIO_UNPREPARED:
      return "the buffer is not prepared";
    default:
      return "audio error " + std::to_string(code);
  }
}

void EmulatedAudioDevice::complete_due() {
  if (*now_ < next_due_) return;
  int64_t due = 0;
  while (oldest_tag(due) && due <= *now_) hand_back_oldest();
  next_due_ = oldest_tag(due) ? due : INT64_MAX;
}

}  // namespace vantor
