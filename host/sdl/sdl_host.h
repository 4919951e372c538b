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
#include "core/machine.h"
#include "host/sdl/display.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/silent_sink.h"

namespace vantor::desktop {

class SdlHost : public Host {
 public:
  SdlHost(SDL_Window* window, uint32_t buffer_returned_event, Scaling scaling)
      : window_(window), display_(window, scaling), buffer_returned_event_(buffer_returned_event) {}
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
  // Frames the machine has finished, shown or dropped.
  int64_t frames_presented() const { return frames_presented_; }

  // The event loop has seen the event the speaker device sends when it hands
  // a buffer back; the next hand-back sends another.
  void buffer_returned_seen() { buffer_returned_pending_ = false; }

  // A stream whose device could not be opened (and said so) plays into a
  // silent sink instead, so the machine runs on at real time.
  void use_silent_sinks_where_missing(Machine& m);
  // Plays the silent sinks up to now; true when there is one.
  bool advance_silent_sinks();

  // Warp: both streams play into sinks that hand every buffer back at
  // once, so nothing is heard and nothing holds the machine back.  Off
  // again, the queued buffers come back and the devices take over.
  void set_warp(Machine& m, bool on);
  // Hands back what the streams wrote while warping.
  void drain_warp();

  // Stops both audio devices, so that no completion notice reaches the
  // machine after this.
  void close_audio() {
    audio_devices_.clear();
    silent_sinks_.clear();
  }

 private:
  SDL_Window* window_;
  Display display_;
  std::vector<std::unique_ptr<SdlAudioDevice>> audio_devices_;
  std::vector<std::unique_ptr<SilentSink>> silent_sinks_;
  std::unique_ptr<SilentSink> warp_speaker_;
  std::unique_ptr<SilentSink> warp_speech_;
  AudioDevice* speaker_device_ = nullptr;  // the stream's own, while warping
  AudioDevice* speech_device_ = nullptr;
  bool first_frame_shown_ = false;
  int64_t frames_presented_ = 0;
  // The speaker device wakes the event loop with this event when a buffer
  // comes back, so the loop sleeps while the tick would have nothing to do.
  uint32_t buffer_returned_event_;
  std::atomic<bool> buffer_returned_pending_ = false;
};

}  // namespace vantor::desktop
