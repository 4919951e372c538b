// An audio device of the page.  Each buffer written goes to the page's
// player for its stream (Web Audio once the user has started sound, the
// page's clock before); the page calls played() as each buffer ends, and the
// buffer goes back to the machine through its completion callback, in the
// order written.  The buffer contract itself (prepared flag, "still
// playing", reset hands every buffer back) is the shared AudioBufferQueue.
// Everything runs on the page's one thread.
#pragma once

#include <cstdint>

#include "core/audio_buffer_queue.h"

namespace vantor::web {

// The page's two players: the speaker (44,100 Hz) and speech (8,000 Hz).
enum class Stream : int32_t { speaker = 0, speech = 1 };

class WebAudioDevice : public AudioBufferQueue {
 public:
  WebAudioDevice(Stream stream, AudioDoneCallback done, void* instance);

  int32_t reset() override;

  // The oldest buffer still queued has played: hands it back.
  void played() { hand_back_oldest(); }

 protected:
  int64_t accepted(const AudioBufferHeader& header) override;

 private:
  Stream stream_;
};

}  // namespace vantor::web
