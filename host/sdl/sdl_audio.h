// The machine's audio output devices on SDL: 8-bit unsigned mono at the
// stream's sample rate.
//
// A device is the shared buffer queue played from SDL's audio callback:
// the callback takes the queued samples in order, and each buffer used up
// is handed back there, on the audio thread.  With nothing queued the
// device plays silence (128), so a starved or paused machine is quiet
// rather than stuttering.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/audio_buffer_queue.h"

namespace vantor::desktop {

class SdlAudioDevice : public AudioBufferQueue {
 public:
  // Opens an SDL output device; the result is null and error says why when
  // SDL has none to give.  device_name null means the default device.
  // returned, when given, is called on the audio thread after each
  // completion notice.
  static std::unique_ptr<SdlAudioDevice> open(const char* device_name, int32_t sample_rate,
                                              AudioDoneCallback done, void* instance,
                                              std::function<void()> returned,
                                              std::string& error);
  ~SdlAudioDevice() override;

 private:
  SdlAudioDevice(AudioDoneCallback done, void* instance, std::function<void()> returned)
      : AudioBufferQueue(&SdlAudioDevice::handed_back, this),
        done_(done),
        instance_(instance),
        returned_(std::move(returned)) {}
  static void handed_back(void* device, int32_t message, void* self, AudioBufferHeader* header);
  static void fill(void* device, Uint8* stream, int length);

  SDL_AudioDeviceID id_ = 0;
  AudioDoneCallback done_;
  void* instance_;
  std::function<void()> returned_;
};

}  // namespace vantor::desktop
