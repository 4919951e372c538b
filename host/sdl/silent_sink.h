// An audio device that plays nothing: the stand-in for a stream whose
// sound device could not be opened.  Each buffer is handed back as its
// samples fall due by the host clock, at the stream's own rate, so the
// machine still runs at real time and the speech status moves on as if
// the buffers had played.  Time in which nothing is queued passes as
// silence and is not made up later, as on a real device.
#pragma once

#include <cstdint>

#include "core/audio_buffer_queue.h"

namespace vantor::desktop {

class SilentSink : public AudioBufferQueue {
 public:
  SilentSink(int32_t sample_rate, AudioDoneCallback done, void* instance)
      : AudioBufferQueue(done, instance), sample_rate_(sample_rate) {}

  // Plays up to the host clock's now, in milliseconds from any fixed start,
  // handing back every buffer finished by then.
  void advance(uint64_t now_milliseconds);

  int32_t sample_rate() const { return sample_rate_; }

 private:
  int32_t sample_rate_;
  bool started_ = false;
  uint64_t last_milliseconds_ = 0;
  int64_t fraction_ = 0;  // sample_rate x milliseconds not yet a whole sample
};

}  // namespace vantor::desktop
