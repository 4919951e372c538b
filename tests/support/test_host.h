// A deterministic Host for tests: it records messages and presented frames,
// and its audio devices queue buffers until the test completes them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/audio_buffer_queue.h"
#include "core/host.h"
#include "core/machine.h"

namespace vantor::test {

// The shared buffer queue, with failures a test can inject and every
// sample it is given recorded.
class TestAudioDevice : public AudioBufferQueue {
 public:
  TestAudioDevice(AudioDoneCallback done, void* instance) : AudioBufferQueue(done, instance) {}
  int32_t prepare(AudioBufferHeader& header) override;
  int32_t unprepare(AudioBufferHeader& header) override;
  int32_t write(AudioBufferHeader& header) override;
  std::string error_text(int32_t code) override;

  // Hands the oldest queued buffer back through the completion callback.
  // Returns false when nothing is queued.
  bool complete_one();
  void complete_all();
  size_t queued() const { return static_cast<size_t>(AudioBufferQueue::queued()); }
  // Every sample written so far, in order.
  std::vector<uint8_t> played;
  // When non-zero, the next prepare / write / unprepare fails with it.
  int32_t fail_prepare = 0;
  int32_t fail_write = 0;
  int32_t fail_unprepare = 0;

 private:
  int64_t accepted(const AudioBufferHeader& header) override;
};

struct Message {
  bool owned_by_window;
  std::string text;
  std::string caption;
};

class TestHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done, void* instance,
                          int32_t& result) override;
  void show_message(bool owned_by_window, const std::string& text,
                    const std::string& caption) override;
  void present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                     int32_t& target_height) override;
  void size_window(int32_t window_scale_x, int32_t window_scale_y) override;
  std::string start_directory() override { return directory; }

  // Settings a test may change before the machine opens its streams.
  bool audio_fails = false;
  int32_t client_width = 672;
  int32_t client_height = 540;
  std::string directory = "./";

  std::vector<Message> messages;
  int32_t frames_presented = 0;
  int32_t last_scale_x = 0;
  int32_t last_scale_y = 0;
  // Devices by sample rate, as opened (44100 speaker, 8000 speech).
  std::vector<std::unique_ptr<TestAudioDevice>> devices;
  TestAudioDevice* device_for_rate(int32_t rate);

 private:
  std::vector<int32_t> rates_;
};

// A machine on the heap (it is about a megabyte) with a TestHost attached.
std::unique_ptr<Machine> make_machine(TestHost& host);

}  // namespace vantor::test
