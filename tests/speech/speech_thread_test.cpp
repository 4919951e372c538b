// Buffer completions arriving on the audio device's own thread, as they do
// on a real device, while the emulation thread keeps synthesizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/speech/speech_test_support.h"
#include "tests/support/test_host.h"

namespace vantor::test {
namespace {

// Plays on a thread of its own: play(n) lets it finish n more of the oldest
// queued buffers, each reported through the completion callback from that thread.
// reset() finishes everything queued and returns once every completion has
// been delivered.
class ThreadedAudioDevice : public AudioDevice {
 public:
  ThreadedAudioDevice(AudioDoneCallback done, void* instance) : done_(done), instance_(instance) {
    worker_ = std::thread([this] { run(); });
  }
  ~ThreadedAudioDevice() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  int32_t prepare(AudioBufferHeader& header) override {
    header.flags |= WHDR_PREPARED;
    return 0;
  }
  int32_t unprepare(AudioBufferHeader& header) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(queue_.begin(), queue_.end(), &header) != queue_.end()) return 33;
    header.flags &= ~WHDR_PREPARED;
    return 0;
  }
  int32_t write(AudioBufferHeader& header) override {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(&header);
    return 0;
  }
  int32_t reset() override {
    std::unique_lock<std::mutex> lock(mutex_);
    released_ = queue_.size();
    changed_.notify_all();
    changed_.wait(lock, [this] { return queue_.empty() && in_flight_ == 0; });
    return 0;
  }
  std::string error_text(int32_t code) override { return "device error " + std::to_string(code); }

  void play(size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ += n;
    changed_.notify_all();
  }
  // Lets every queued buffer but the newest finish, in its own time.
  void play_all_but_one() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() > 1) released_ = std::max(released_, queue_.size() - 1);
    changed_.notify_all();
  }
  size_t queued() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }
  // Nothing queued and no completion being delivered.
  bool idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty() && in_flight_ == 0;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || (released_ > 0 && !queue_.empty()); });
      if (stopping_) return;
      AudioBufferHeader* header = queue_.front();
      queue_.pop_front();
      --released_;
      ++in_flight_;
      lock.unlock();
      done_(this, WOM_DONE, instance_, header);
      lock.lock();
      --in_flight_;
      changed_.notify_all();
    }
  }

  AudioDoneCallback done_;
  void* instance_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<AudioBufferHeader*> queue_;
  size_t released_ = 0;
  int32_t in_flight_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

class ThreadedHost : public TestHost {
 public:
  AudioDevice* open_audio(const AudioFormat& format, AudioDoneCallback done, void* instance,
                          int32_t& result) override {
    result = 0;
    device = std::make_unique<ThreadedAudioDevice>(done, instance);
    return device.get();
  }
  std::unique_ptr<ThreadedAudioDevice> device;
};

class SpeechThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = make_machine(host);
    open_speech_stream(*m);
    device = host.device.get();
  }
  // Waits, within a generous limit, for every queued buffer to be reported.
  bool wait_for_done() {
    for (int32_t i = 0; i < 10000; ++i) {
      if (device->idle() && speech_status(*m) == 2) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // The host goes first: its device joins its thread before the machine
  // that the callbacks write to is gone.
  std::unique_ptr<Machine> m;
  ThreadedHost host;
  ThreadedAudioDevice* device = nullptr;
};

TEST_F(SpeechThreadTest, UtteranceEndsOnceTheDeviceThreadHasPlayedEveryBuffer) {
  // The device plays while synthesis goes on.
  const SpeakResult result =
      speak(*m, make_utterance(60).bytes, [&] { device->play_all_but_one(); });
  ASSERT_TRUE(result.reached_stop);
  device->play(SPEECH_BUFFERS);
  ASSERT_TRUE(wait_for_done());
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS);
  speech_poll(*m);
  expect_reset_state(*m);
}

TEST_F(SpeechThreadTest, CountStaysExactWhileCompletionsRaceTheWrites) {
  for (int32_t i = 0; i < 400; ++i) {
    next_speech_buffer(*m);
    device->play(1);
  }
  ASSERT_TRUE(wait_for_done());
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SpeechThreadTest, ResetHandsQueuedBuffersBackThroughTheDeviceThread) {
  for (int32_t i = 0; i < 20; ++i) next_speech_buffer(*m);
  speech_reset(*m);
  EXPECT_EQ(device->queued(), 0u);
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS);
  EXPECT_EQ(speech_status(*m), 2);  // the last completion found the count at 500
  speech_poll(*m);                  // reports the end and resets with nothing queued
  expect_reset_state(*m);
}

}  // namespace
}  // namespace vantor::test
