#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace vantor::desktop {
namespace {

constexpr Uint8 SILENCE = 128;

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const char* device_name, int32_t sample_rate,
                                                     AudioDoneCallback done, void* instance,
                                                     std::function<void()> returned,
                                                     std::string& error) {
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(done, instance, std::move(returned)));
  SDL_AudioSpec wanted{};
  wanted.freq = sample_rate;
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  // About 23 ms at the speaker's rate, one machine buffer a callback, and
  // 64 ms at the speech rate: few wake-ups, and buffers still come back
  // evenly.
  wanted.samples = sample_rate > 11025 ? 1024 : 512;
  wanted.callback = &SdlAudioDevice::fill;
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the hardware plays.
  device->id_ = SDL_OpenAudioDevice(device_name, 0, &wanted, &obtained, 0);
  if (device->id_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(device->id_, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (id_ != 0) SDL_CloseAudioDevice(id_);
}

void SdlAudioDevice::handed_back(void* device, int32_t message, void* self,
                                 AudioBufferHeader* header) {
  SdlAudioDevice& me = *static_cast<SdlAudioDevice*>(self);
  me.done_(device, message, me.instance_, header);
  if (me.returned_) me.returned_();
}

// SDL's audio thread.
void SdlAudioDevice::fill(void* device, Uint8* stream, int length) {
  const int32_t taken = static_cast<SdlAudioDevice*>(device)->consume(stream, length);
  std::memset(stream + taken, SILENCE, static_cast<size_t>(length - taken));
}

}  // namespace vantor::desktop
