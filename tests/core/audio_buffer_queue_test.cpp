// The audio-device buffer contract every front shares: what prepare, write,
// unprepare and reset accept and refuse, and buffers handed back in order
// as their samples are taken.
#include <gtest/gtest.h>

#include <vector>

#include "core/audio_buffer_queue.h"

namespace vantor {
namespace {

struct Returned {
  std::vector<AudioBufferHeader*> headers;
};

void record(void*, int32_t message, void* instance, AudioBufferHeader* header) {
  if (message == WOM_DONE) static_cast<Returned*>(instance)->headers.push_back(header);
}

struct Rig {
  Returned returned;
  AudioBufferQueue queue{record, &returned};
  uint8_t data[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
  AudioBufferHeader headers[3] = {{data[0], 4}, {data[1], 4}, {data[2], 4}};
  int32_t queue_buffer(int i) {
    queue.prepare(headers[i]);
    return queue.write(headers[i]);
  }
};

TEST(AudioBufferQueue, RefusalsGiveTheDeviceCodes) {
  Rig rig;
  AudioBufferHeader no_data{};
  EXPECT_EQ(rig.queue.prepare(no_data), 11);
  EXPECT_EQ(rig.queue.write(rig.headers[0]), 34);  // not prepared
  EXPECT_EQ(rig.queue_buffer(0), 0);
  EXPECT_EQ(rig.headers[0].flags & WHDR_PREPARED, WHDR_PREPARED);
  EXPECT_EQ(rig.queue.write(rig.headers[0]), 33);      // already queued
  EXPECT_EQ(rig.queue.unprepare(rig.headers[0]), 33);  // still playing
  rig.queue.hand_back_oldest();
  EXPECT_EQ(rig.queue.unprepare(rig.headers[0]), 0);
  EXPECT_EQ(rig.headers[0].flags & WHDR_PREPARED, 0);
}

TEST(AudioBufferQueue, ConsumeTakesSamplesInOrderAndHandsBackEachBufferUsedUp) {
  Rig rig;
  rig.queue_buffer(0);
  rig.queue_buffer(1);
  uint8_t out[10] = {};
  // Three samples: the first buffer is not used up yet.
  EXPECT_EQ(rig.queue.consume(out, 3), 3);
  EXPECT_TRUE(rig.returned.headers.empty());
  // Six more: the first buffer's last sample and five of the second, of
  // which there are only four.
  EXPECT_EQ(rig.queue.consume(out + 3, 6), 5);
  const std::vector<uint8_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 10), expected);
  ASSERT_EQ(rig.returned.headers.size(), 2u);
  EXPECT_EQ(rig.returned.headers[0], &rig.headers[0]);
  EXPECT_EQ(rig.returned.headers[1], &rig.headers[1]);
  EXPECT_EQ(rig.queue.queued(), 0);
}

TEST(AudioBufferQueue, ResetHandsBackEveryBufferOldestFirst) {
  Rig rig;
  for (int i : {2, 0, 1}) rig.queue_buffer(i);
  rig.queue.consume(nullptr, 2);  // partly played
  EXPECT_EQ(rig.queue.reset(), 0);
  const std::vector<AudioBufferHeader*> expected = {&rig.headers[2], &rig.headers[0],
                                                    &rig.headers[1]};
  EXPECT_EQ(rig.returned.headers, expected);
  // The next buffer starts from its first sample.
  rig.queue_buffer(1);
  uint8_t out[1] = {};
  rig.queue.consume(out, 1);
  EXPECT_EQ(out[0], 5);
}

TEST(AudioBufferQueue, HoldsAtMostTheSpeechRing) {
  Returned returned;
  AudioBufferQueue queue(record, &returned);
  std::vector<uint8_t> data(1);
  std::vector<AudioBufferHeader> headers(501, AudioBufferHeader{data.data(), 1});
  for (int i = 0; i < 500; ++i) {
    queue.prepare(headers[i]);
    ASSERT_EQ(queue.write(headers[i]), 0) << "buffer " << i;
  }
  queue.prepare(headers[500]);
  EXPECT_EQ(queue.write(headers[500]), 7);
}

}  // namespace
}  // namespace vantor
