#include "host/sdl/silent_sink.h"

#include <algorithm>

namespace vantor::desktop {

void SilentSink::advance(uint64_t now_milliseconds) {
  if (!started_ || now_milliseconds < last_milliseconds_) {
    started_ = true;
    last_milliseconds_ = now_milliseconds;
    return;
  }
  // Whole samples since the last call; the remainder carries over, so the
  // rate holds exactly over any number of calls.
  const int64_t elapsed = static_cast<int64_t>(now_milliseconds - last_milliseconds_);
  last_milliseconds_ = now_milliseconds;
  const int64_t scaled = std::min<int64_t>(elapsed, 1000000) * sample_rate_ + fraction_;
  const int64_t samples = scaled / 1000;
  fraction_ = scaled % 1000;
  const int32_t played = consume(nullptr, static_cast<int32_t>(std::min<int64_t>(samples, INT32_MAX)));
  // What fell due while nothing was queued was silence.
  if (played < samples) fraction_ = 0;
}

}  // namespace vantor::desktop
