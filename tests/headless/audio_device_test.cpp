// Audio devices playing in emulated time: when each buffer comes back.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "host/headless/emulated_audio_device.h"

namespace vantor {
namespace {

struct Done {
  std::vector<AudioBufferHeader*> headers;
};

void record_done(void*, int32_t message, void* instance, AudioBufferHeader* header) {
  if (message == WOM_DONE) static_cast<Done*>(instance)->headers.push_back(header);
}

struct Buffers {
  std::vector<uint8_t> data;
  std::vector<AudioBufferHeader> headers;
  Buffers(int32_t count, int32_t length) : data(count * length, 128), headers(count) {
    for (int32_t i = 0; i < count; ++i) {
      headers[i].data = data.data() + i * length;
      headers[i].length = length;
    }
  }
};

int32_t queue(EmulatedAudioDevice& device, AudioBufferHeader& header) {
  device.prepare(header);
  return device.write(header);
}

// Moves emulated time on to each step's speaker sample and checks how many
// buffers have come back by then.
void expect_returned(EmulatedAudioDevice& device, int64_t& now, const Done& done,
                     std::initializer_list<std::pair<int64_t, size_t>> steps) {
  for (const auto& [time, returned] : steps) {
    now = time;
    device.complete_due();
    EXPECT_EQ(done.headers.size(), returned) << "at speaker sample " << time;
  }
}

TEST(EmulatedAudioDevice, SpeakerBuffersComeBackOnceTheirSamplesHavePassed) {
  int64_t now = 0;
  Done done;
  EmulatedAudioDevice speaker(44100, record_done, &done, &now);
  Buffers buffers(2, 1024);
  queue(speaker, buffers.headers[0]);
  queue(speaker, buffers.headers[1]);
  expect_returned(speaker, now, done, {{1023, 0}, {1024, 1}, {2047, 1}, {2048, 2}});
  EXPECT_EQ(done.headers[0], &buffers.headers[0]);
}

TEST(EmulatedAudioDevice, SpeechPlaysBackToBackAtItsOwnRate) {
  int64_t now = 100;
  Done done;
  EmulatedAudioDevice speech(8000, record_done, &done, &now);
  Buffers buffers(3, 200);
  // Written together at speaker sample 100 (speech sample 18): they end at
  // speech samples 218, 418 and 618, that is within speaker samples 1201.69,
  // 2304.19 and 3406.69; each comes back once that sample has been reached.
  for (AudioBufferHeader& header : buffers.headers) queue(speech, header);
  expect_returned(speech, now, done, {{1201, 0}, {1202, 1}, {2304, 1}, {2305, 2}, {3407, 3}});
  // Idle since; the next buffer starts when it is written, at speaker sample
  // 10,000 (speech sample 1,814), and ends within speaker sample 11,102.25.
  now = 10000;
  queue(speech, buffers.headers[0]);
  expect_returned(speech, now, done, {{11102, 3}, {11103, 4}});
}

TEST(EmulatedAudioDevice, ResetHandsBackEveryQueuedBufferAtOnce) {
  int64_t now = 0;
  Done done;
  EmulatedAudioDevice speech(8000, record_done, &done, &now);
  Buffers buffers(3, 200);
  for (AudioBufferHeader& header : buffers.headers) queue(speech, header);
  EXPECT_NE(speech.unprepare(buffers.headers[1]), 0);  // still queued
  speech.reset();
  ASSERT_EQ(done.headers.size(), 3u);
  EXPECT_EQ(done.headers[0], &buffers.headers[0]);
  EXPECT_EQ(done.headers[2], &buffers.headers[2]);
  EXPECT_EQ(speech.unprepare(buffers.headers[1]), 0);
  EXPECT_EQ(buffers.headers[1].flags & WHDR_PREPARED, 0);
}

TEST(EmulatedAudioDevice, RecordsEverySampleWrittenInOrder) {
  int64_t now = 0;
  Done done;
  EmulatedAudioDevice speech(8000, record_done, &done, &now);
  speech.recording = true;
  Buffers buffers(2, 200);
  buffers.data[0] = 1;
  buffers.data[399] = 2;
  queue(speech, buffers.headers[0]);
  queue(speech, buffers.headers[1]);
  ASSERT_EQ(speech.recorded.size(), 400u);
  EXPECT_EQ(speech.recorded[0], 1);
  EXPECT_EQ(speech.recorded[399], 2);
  AudioBufferHeader unprepared = buffers.headers[0];
  unprepared.flags = 0;
  EXPECT_NE(speech.write(unprepared), 0);
  EXPECT_EQ(speech.recorded.size(), 400u);
}

}  // namespace
}  // namespace vantor
