// The Host of the headless runner: messages on stderr, frames counted and
// kept for a screenshot, audio devices that play in emulated time, and the
// scripted input applied as each frame starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/machine.h"
#include "host/headless/emulated_audio_device.h"
#include "host/headless/input_script.h"

namespace vantor {

class HeadlessHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done, void* instance,
                          int32_t& result) override;
  void show_message(bool owned_by_window, const std::string& text,
                    const std::string& caption) override;
  void present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                     int32_t& target_height) override;
  void size_window(int32_t window_scale_x, int32_t window_scale_y) override;
  std::string start_directory() override { return directory; }

  // A fixed client size (--window); otherwise the client area follows
  // size_window as a desktop window would.
  void fix_client_size(int32_t width, int32_t height);

  // Applies the scripted events due before the frame that starts now.
  void apply_input_due();

  // Hands back every audio buffer whose playback has ended by now.
  void complete_due_buffers();

  Machine* machine = nullptr;
  std::string directory = "./";
  std::vector<InputEvent> events;
  // Emulated time in speaker samples (44,100 per emulated second).
  int64_t now = 0;
  int64_t frames_presented = 0;
  // The frame to keep a copy of (--frames N keeps the Nth), 0 for none.
  int64_t keep_frame = 0;
  std::vector<uint8_t> kept_frame;
  int32_t client_width = 672;
  int32_t client_height = 540;
  int32_t scale_x = 0;
  int32_t scale_y = 0;
  // Whether each device keeps every sample written to it.
  bool record_speaker = false;
  bool record_speech = false;
  // Drops messages instead of printing them (the fuzzer).
  bool quiet = false;
  EmulatedAudioDevice* speaker = nullptr;
  EmulatedAudioDevice* speech = nullptr;

 private:
  std::vector<std::unique_ptr<EmulatedAudioDevice>> devices_;
  size_t next_event_ = 0;
  bool client_fixed_ = false;
};

}  // namespace vantor
