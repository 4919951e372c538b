// An audio device of the page.  Each buffer written goes to the page's
// player for its stream (Web Audio once the user has started sound, the
// page's clock before); the page calls played() as each buffer ends, and the
// buffer goes back to the machine through its completion callback, in the
// order written.  Everything runs on the page's one thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "core/host.h"

namespace vantor::web {

// The page's two players: the speaker (44,100 Hz) and speech (8,000 Hz).
enum class Stream : int32_t { speaker = 0, speech = 1 };

class WebAudioDevice : public AudioDevice {
 public:
  WebAudioDevice(Stream stream, AudioDoneCallback done, void* instance);

  int32_t prepare(AudioBufferHeader& header) override;
  int32_t unprepare(AudioBufferHeader& header) override;
  int32_t write(AudioBufferHeader& header) override;
  int32_t reset() override;
  std::string error_text(int32_t code) override;

  // The oldest buffer still queued has played: hands it back.
  void played();

 private:
  Stream stream_;
  AudioDoneCallback done_;
  void* instance_;
  std::deque<AudioBufferHeader*> queue_;
};

}  // namespace vantor::web
