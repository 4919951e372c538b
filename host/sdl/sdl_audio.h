// The machine's audio output devices on SDL: 8-bit unsigned mono at the
// stream's sample rate.
//
// A device keeps the buffers written to it in a queue and plays them in
// order from SDL's audio callback.  When a buffer is used up it leaves the
// queue and the completion callback is told, on the audio thread.  With
// nothing queued the device plays silence (128), so a starved or paused
// machine is quiet rather than stuttering.
#pragma once

#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/host.h"

namespace vantor::desktop {

// Result codes, numbered like those of the sound layer the machine's
// streams were written for.
constexpr int32_t AUDIO_ERROR = 1;
constexpr int32_t AUDIO_INVALID_HANDLE = 5;
constexpr int32_t AUDIO_QUEUE_FULL = 7;
constexpr int32_t AUDIO_INVALID_PARAMETER = 11;
constexpr int32_t AUDIO_STILL_PLAYING = 33;
constexpr int32_t AUDIO_UNPREPARED = 34;

// The most buffers one device holds at once: the speech stream's ring.
constexpr int32_t AUDIO_QUEUE_CAPACITY = 500;

class SdlAudioDevice : public AudioDevice {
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

  int32_t prepare(AudioBufferHeader& header) override;
  int32_t unprepare(AudioBufferHeader& header) override;
  int32_t write(AudioBufferHeader& header) override;
  int32_t reset() override;
  std::string error_text(int32_t code) override;

 private:
  SdlAudioDevice(AudioDoneCallback done, void* instance, std::function<void()> returned)
      : done_(done), instance_(instance), returned_(std::move(returned)) {}
  static void fill(void* device, Uint8* stream, int length);
  void fill(Uint8* stream, int length);
  bool is_queued(const AudioBufferHeader& header) const;  // with the device locked

  SDL_AudioDeviceID id_ = 0;
  AudioDoneCallback done_;
  void* instance_;
  std::function<void()> returned_;
  // A ring of the written buffers, oldest at head_; the audio callback and
  // the window thread share it under SDL's device lock.
  AudioBufferHeader* queue_[AUDIO_QUEUE_CAPACITY] = {};
  int32_t head_ = 0;
  int32_t count_ = 0;
  int32_t played_in_head_ = 0;  // bytes of the oldest buffer already played
};

}  // namespace vantor::desktop
