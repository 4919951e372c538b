// The Host of the page: frames go to the page's canvas, message boxes to a
// modal dialog in the page, and the two audio streams to the page's
// players.  The printer file lives in the page's in-memory file system,
// where the page reads it back for downloading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/host.h"
#include "web/web_audio_device.h"

namespace vantor::web {

// The folder of the printer file in the page's file system.
constexpr const char* PRINTER_DIRECTORY = "/printer/";

class WebHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done, void* instance,
                          int32_t& result) override;
  // The page cannot block inside the machine: the dialog opens, and the
  // machine runs no further buffer until the page reports it closed.
  void show_message(bool owned_by_window, const std::string& text,
                    const std::string& caption) override;
  void present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                     int32_t& target_height) override;
  void size_window(int32_t window_scale_x, int32_t window_scale_y) override {}
  std::string start_directory() override { return PRINTER_DIRECTORY; }

  WebAudioDevice* device(Stream stream);

  // The size of the picture's rectangle on the page, in CSS pixels: the
  // mouse's coordinates are taken in it.
  int32_t picture_width = 672;
  int32_t picture_height = 540;
  // How many message dialogs are open in the page.
  int32_t messages_open = 0;

 private:
  std::vector<std::unique_ptr<WebAudioDevice>> devices_;
  WebAudioDevice* speaker_ = nullptr;
  WebAudioDevice* speech_ = nullptr;
};

}  // namespace vantor::web
