/*
 * Gives tests control over sound and display without real hardware. A device call returns an
 * injected failure if one is set and otherwise goes on to AudioBufferQueue, which queues the
 * buffer until complete_one or complete_all hands it back. TestHost owns the devices it opens and
 * keeps their rates in a parallel vector, so a test can look one up by rate.
 */
#include "tests/support/test_host.h"

namespace vantor::test {

namespace {

// The injected failure, once: the code, then 0 for the next call.
int32_t take_failure(int32_t& failure) {
  const int32_t code = failure;
  failure = 0;
  return code;
}

}  // namespace

int32_t TestAudioDevice::prepare(AudioBufferHeader& header) {
  // The failure returns before the queue sees the header, so a later retry starts from an
  // unchanged queue.
  if (fail_prepare) return take_failure(fail_prepare);
  return AudioBufferQueue::prepare(header);
}

int32_t TestAudioDevice::unprepare(AudioBufferHeader& header) {
  if (fail_unprepare) return take_failure(fail_unprepare);
  return AudioBufferQueue::unprepare(header);
}

int32_t TestAudioDevice::write(AudioBufferHeader& header) {
  if (fail_write) return take_failure(fail_write);
  return AudioBufferQueue::write(header);
}

int64_t TestAudioDevice::accepted(const AudioBufferHeader& header) {
  // Copies the samples, so refilling the buffer later does not change the record.
  played.insert(played.end(), header.data, header.data + header.length);
  return 0;
}

std::string TestAudioDevice::error_text(int32_t code) {
  return "test device error " + std::to_string(code);
}

bool TestAudioDevice::complete_one() { return hand_back_oldest(); }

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
  // Both vectors grow together, because device_for_rate uses one index for both; the early return
  // above adds to neither.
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
  // The machine keeps a pointer, so the host must outlive it.
  m->host = &host;
  return m;
}

}  // namespace vantor::test
