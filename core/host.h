// The boundary between the emulated machine and whatever runs it.
//
// The core never opens a window, an audio device or a file dialog itself.
// Everything it needs from outside goes through a Host: the desktop program
// implements it on SDL2, the headless runner and the tests implement it
// deterministically.  The audio device mirrors the small set of operations
// the machine's two sound streams rely on: open, prepare, write, unprepare,
// reset (which hands every queued buffer back), an error text, and
// completion notices that may arrive on another thread.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Header flag set by a successful prepare, cleared by unprepare.
constexpr int32_t WHDR_PREPARED = 2;
// Completion message for a buffer that has finished playing.
constexpr int32_t WOM_DONE = 957;

struct AudioBufferHeader {
  uint8_t* data = nullptr;
  int32_t length = 0;
  int32_t user = 0;
  int32_t flags = 0;
  int32_t loops = 0;
};

// Completion notice: device, message (WOM_DONE), the instance value given at
// open, and the finished header.  May be called on any thread.
using AudioDoneCallback = void (*)(void* device, int32_t message, void* instance,
                                   AudioBufferHeader* header);

struct AudioFormat {
  int32_t sample_rate = 44100;  // 8-bit unsigned mono PCM
};

// An open output device.  Every call returns 0 on success or a non-zero
// error code that error_text can describe.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int32_t prepare(AudioBufferHeader& header) = 0;
  virtual int32_t unprepare(AudioBufferHeader& header) = 0;
  virtual int32_t write(AudioBufferHeader& header) = 0;
  // Stops output and hands every queued buffer back through the callback.
  virtual int32_t reset() = 0;
  virtual std::string error_text(int32_t code) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Opens an output device.  Returns nullptr and sets result non-zero when
  // no device can be had.
  virtual AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done,
                                  void* instance, int32_t& result) = 0;

  // A modal box with one OK button.  Returns once the user has closed it;
  // the emulation does not advance meanwhile.  owned_by_window is true for
  // the boxes that belong to the main window.
  virtual void show_message(bool owned_by_window, const std::string& text,
                            const std::string& caption) = 0;

  // Shows a finished 672 x 270 BGR frame.  The host may drop it (for
  // instance while key or mouse input is waiting); when it shows it, it
  // stores the size of the rectangle the frame was stretched onto.
  virtual void present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                             int32_t& target_height) = 0;

  // Resizes the window's client area from the two scale settings (percent).
  virtual void size_window(int32_t window_scale_x, int32_t window_scale_y) = 0;

  // The directory the program was started from, with a trailing '/'.
  virtual std::string start_directory() = 0;
};

}  // namespace vantor
