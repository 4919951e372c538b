// The Host the machine runs on in the desktop program: SDL audio devices,
// message boxes, the window's display and the start directory.
#pragma once

#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "host/sdl/display.h"
#include "host/sdl/sdl_audio.h"

namespace vantor::desktop {

class SdlHost : public Host {
 public:
  SdlHost(SDL_Window* window, uint32_t buffer_returned_event)
      : window_(window), display_(window), buffer_returned_event_(buffer_returned_event) {}
  ~SdlHost() override;

  AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done, void* instance,
                          int32_t& result) override;
  void show_message(bool owned_by_window, const std::string& text,
                    const std::string& caption) override;
  // Dropped while key or mouse input is waiting, as the next frame redraws
  // everything anyway.
  void present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                     int32_t& target_height) override;
  void size_window(int32_t window_scale_x, int32_t window_scale_y) override;
  std::string start_directory() override;

  Display& display() { return display_; }

  // The event loop has seen the event the speaker device sends when it hands
  // a buffer back; the next hand-back sends another.
  void buffer_returned_seen() { buffer_returned_pending_ = false; }

  // Stops both audio devices, so that no completion notice reaches the
  // machine after this.
  void close_audio() { audio_devices_.clear(); }

 private:
  SDL_Window* window_;
  Display display_;
  std::vector<std::unique_ptr<SdlAudioDevice>> audio_devices_;
  bool first_frame_shown_ = false;
  // The speaker device wakes the event loop with this event when a buffer
  // comes back, so the loop sleeps while the tick would have nothing to do.
  uint32_t buffer_returned_event_;
  std::atomic<bool> buffer_returned_pending_ = false;
};

}  // namespace vantor::desktop
