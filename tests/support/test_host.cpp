#include "tests/support/test_host.h"

namespace vantor::test {

int32_t TestAudioDevice::prepare(AudioBufferHeader& header) {
  if (fail_prepare) {
    int32_t code = fail_prepare;
    fail_prepare = 0;
    return code;
  }
  header.flags |= WHDR_PREPARED;
  return 0;
}

int32_t TestAudioDevice::unprepare(AudioBufferHeader& header) {
  if (fail_unprepare) {
    int32_t code = fail_unprepare;
    fail_unprepare = 0;
    return code;
  }
  for (AudioBufferHeader* queued_header : queue_) {
    if (queued_header == &header) return 33;  // still playing
  }
  header.flags &= ~WHDR_PREPARED;
  return 0;
}

int32_t TestAudioDevice::write(AudioBufferHeader& header) {
  if (fail_write) {
    int32_t code = fail_write;
    fail_write = 0;
    return code;
  }
  queue_.push_back(&header);
  played.insert(played.end(), header.data, header.data + header.length);
  return 0;
}

int32_t TestAudioDevice::reset() {
  complete_all();
  return 0;
}

std::string TestAudioDevice::error_text(int32_t code) {
  return "test device error " + std::to_string(code);
}

bool TestAudioDevice::complete_one() {
  if (queue_.empty()) return false;
  AudioBufferHeader* header = queue_.front();
  queue_.pop_front();
  done_(this, WOM_DONE, instance_, header);
  return true;
}

void TestAudioDevice::complete_all() {
  while (complete_one()) {
  }
}

AudioDevice* TestHost::open_audio(const AudioFormat& format, AudioDoneCallback done,
                                  void* instance, int32_t& result) {
  if (audio_fails) {
    result = 2;
    return nullptr;
  }
  result = 0;
  devices.push_back(std::make_unique<TestAudioDevice>(done, instance));
  rates_.push_back(format.sample_rate);
  return devices.back().get();
}

TestAudioDevice* TestHost::device_for_rate(int32_t rate) {
  for (size_t i = 0; i < devices.size(); ++i) {
    if (rates_[i] == rate) return devices[i].get();
  }
  return nullptr;
}

void TestHost::show_message(bool owned_by_window, const std::string& text,
                            const std::string& caption) {
  messages.push_back(Message{owned_by_window, text, caption});
}

void TestHost::present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                             int32_t& target_height) {
  ++frames_presented;
  target_width = client_width;
  target_height = client_height;
}

void TestHost::size_window(int32_t window_scale_x, int32_t window_scale_y) {
  last_scale_x = window_scale_x;
  last_scale_y = window_scale_y;
}

std::unique_ptr<Machine> make_machine(TestHost& host) {
  auto m = std::make_unique<Machine>();
  m->host = &host;
  return m;
}

}  // namespace vantor::test
