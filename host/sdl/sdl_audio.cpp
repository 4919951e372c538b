#include "host/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace vantor::desktop {
namespace {

constexpr Uint8 SILENCE = 128;

// RAII for SDL's device lock, which also keeps the audio callback out.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(id_); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID id_;
};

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

int32_t SdlAudioDevice::prepare(AudioBufferHeader& header) {
  if (header.data == nullptr || header.length < 0) return AUDIO_INVALID_PARAMETER;
  header.flags |= WHDR_PREPARED;
  return 0;
}

int32_t SdlAudioDevice::unprepare(AudioBufferHeader& header) {
  DeviceLock lock(id_);
  if (is_queued(header)) return AUDIO_STILL_PLAYING;
  header.flags &= ~WHDR_PREPARED;
  return 0;
}

int32_t SdlAudioDevice::write(AudioBufferHeader& header) {
  if (!(header.flags & WHDR_PREPARED)) return AUDIO_UNPREPARED;
  DeviceLock lock(id_);
  if (is_queued(header)) return AUDIO_STILL_PLAYING;
  if (count_ == AUDIO_QUEUE_CAPACITY) return AUDIO_QUEUE_FULL;
  queue_[(head_ + count_) % AUDIO_QUEUE_CAPACITY] = &header;
  ++count_;
  return 0;
}

int32_t SdlAudioDevice::reset() {
  // Take the queue out under the lock, then report every buffer done
  // without it, oldest first, as a stopped device does.
  AudioBufferHeader* returned[AUDIO_QUEUE_CAPACITY];
  int32_t returned_count = 0;
  {
    DeviceLock lock(id_);
    for (; count_ > 0; --count_) {
      returned[returned_count++] = queue_[head_];
      head_ = (head_ + 1) % AUDIO_QUEUE_CAPACITY;
    }
    played_in_head_ = 0;
  }
  for (int32_t i = 0; i < returned_count; ++i) done_(this, WOM_DONE, instance_, returned[i]);
  return 0;
}

std::string SdlAudioDevice::error_text(int32_t code) {
  std::string text;
  switch (code) {
    case 0: text = "The operation succeeded."; break;
    case AUDIO_ERROR: text = "The audio device failed."; break;
    case AUDIO_INVALID_HANDLE: text = "The audio device is not open."; break;
    case AUDIO_QUEUE_FULL: text = "The audio device's queue is full."; break;
    case AUDIO_INVALID_PARAMETER: text = "The buffer has no data."; break;
    case AUDIO_STILL_PLAYING: text = "The buffer is still playing."; break;
    case AUDIO_UNPREPARED: text = "The buffer has not been prepared."; break;
    default: text = "Unknown audio error " + std::to_string(code) + "."; break;
  }
  if (text.size() > 255) text.resize(255);
  return text;
}

void SdlAudioDevice::fill(void* device, Uint8* stream, int length) {
  static_cast<SdlAudioDevice*>(device)->fill(stream, length);
}

// SDL's audio thread, with the device lock held.
void SdlAudioDevice::fill(Uint8* stream, int length) {
  while (length > 0) {
    if (count_ == 0) {
      std::memset(stream, SILENCE, static_cast<size_t>(length));
      return;
    }
    AudioBufferHeader* header = queue_[head_];
    const int32_t left = header->length - played_in_head_;
    const int32_t taken = std::min(left, static_cast<int32_t>(length));
    if (taken > 0) {
      std::memcpy(stream, header->data + played_in_head_, static_cast<size_t>(taken));
      stream += taken;
      length -= taken;
      played_in_head_ += taken;
    }
    if (played_in_head_ >= header->length) {
      head_ = (head_ + 1) % AUDIO_QUEUE_CAPACITY;
      --count_;
      played_in_head_ = 0;
      done_(this, WOM_DONE, instance_, header);
      if (returned_) returned_();
    }
  }
}

bool SdlAudioDevice::is_queued(const AudioBufferHeader& header) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (queue_[(head_ + i) % AUDIO_QUEUE_CAPACITY] == &header) return true;
  }
  return false;
}

}  // namespace vantor::desktop
