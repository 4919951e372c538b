#include "host/headless/emulated_audio_device.h"

#include <algorithm>

#include "core/speaker_state.h"

namespace vantor {

namespace {

// The codes a wave-out device gives for these two refusals.
constexpr int32_t STILL_PLAYING = 33;
constexpr int32_t UNPREPARED = 34;

}  // namespace

EmulatedAudioDevice::EmulatedAudioDevice(int32_t sample_rate, AudioDoneCallback done,
                                         void* instance, const int64_t* now)
    : sample_rate_(sample_rate), done_(done), instance_(instance), now_(now) {}

int32_t EmulatedAudioDevice::prepare(AudioBufferHeader& header) {
  header.flags |= WHDR_PREPARED;
  return 0;
}

int32_t EmulatedAudioDevice::unprepare(AudioBufferHeader& header) {
  for (const Queued& queued : queue_) {
    if (queued.header == &header) return STILL_PLAYING;
  }
  header.flags &= ~WHDR_PREPARED;
  return 0;
}

int32_t EmulatedAudioDevice::write(AudioBufferHeader& header) {
  if ((header.flags & WHDR_PREPARED) == 0) return UNPREPARED;
  // Playback starts when the buffer is written, or when the one before it
  // ends.  Its end, in this device's samples, falls within a speaker
  // sample; the notice comes once emulated time has reached that sample.
  const int64_t now_here = *now_ * sample_rate_ / SPEAKER_SAMPLE_RATE;
  const int64_t start = std::max(play_end_, now_here);
  play_end_ = start + header.length;
  const int64_t due = (play_end_ * SPEAKER_SAMPLE_RATE + sample_rate_ - 1) / sample_rate_;
  queue_.push_back(Queued{&header, due});
  if (recording) recorded.insert(recorded.end(), header.data, header.data + header.length);
  samples_written += header.length;
  return 0;
}

int32_t EmulatedAudioDevice::reset() {
  while (!queue_.empty()) complete_front();
  play_end_ = *now_ * sample_rate_ / SPEAKER_SAMPLE_RATE;
  return 0;
}

std::string EmulatedAudioDevice::error_text(int32_t code) {
  switch (code) {
    case STILL_PLAYING:
      return "the buffer is still playing";
    case UNPREPARED:
      return "the buffer is not prepared";
    default:
      return "audio error " + std::to_string(code);
  }
}

void EmulatedAudioDevice::complete_due() {
  while (!queue_.empty() && queue_.front().due <= *now_) complete_front();
}

void EmulatedAudioDevice::complete_front() {
  AudioBufferHeader* header = queue_.front().header;
  queue_.pop_front();
  done_(this, WOM_DONE, instance_, header);
}

}  // namespace vantor
