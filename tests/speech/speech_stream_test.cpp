// The flow of speech data into buffers, the output stream's device calls,
// and the messages the co-processor sends on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/speech/speech_test_support.h"
#include "tests/support/test_host.h"

namespace vantor::test {
namespace {

class SpeechStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { open(); }
  // A fresh host and machine with the stream open.
  void open(bool audio_fails = false) {
    m.reset();
    host = std::make_unique<TestHost>();
    host->audio_fails = audio_fails;
    m = make_machine(*host);
    open_speech_stream(*m);
    device = host->device_for_rate(SPEECH_SAMPLE_RATE);
  }
  // Playback that keeps pace with synthesis but never runs dry.
  void play_all_but_one() {
    while (device->queued() > 1) device->complete_one();
  }

  std::unique_ptr<TestHost> host;
  std::unique_ptr<Machine> m;
  TestAudioDevice* device = nullptr;
};

TEST_F(SpeechStreamTest, OpensAn8000HzDeviceOverTheBufferRing) {
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(m->speech_stream.speech_device, device);
  EXPECT_TRUE(host->messages.empty());
  for (int32_t i : {0, 1, SPEECH_BUFFERS - 1}) {
    const AudioBufferHeader& header = m->speech_stream.headers[i];
    EXPECT_EQ(header.data, m->speech_stream.samples + SPEECH_BUFFER_SAMPLES * i);
    EXPECT_EQ(header.length, SPEECH_BUFFER_SAMPLES);
    EXPECT_EQ(header.flags, 0);
  }
  expect_reset_state(*m);
}

TEST_F(SpeechStreamTest, Byte8PrimesAndByte24ProducesTheFirstBuffer) {
  const Utterance utterance = make_utterance(20);
  speech_reset(*m);
  for (int32_t n = 1; n <= 24; ++n) {
    SCOPED_TRACE(n);
    speech_write_byte(*m, utterance.bytes[n - 1]);
    if (n < 8) { EXPECT_EQ(m->speech.fifo_read_position, 0); }
    if (n == 8) {
      EXPECT_GT(m->speech.fifo_read_position, 0);
      EXPECT_NE(m->speech.target_energy, 0);  // the first frame, primed
    }
    if (n > 8 && n < 24) { EXPECT_EQ(m->speech.fifo_read_position, 7); }  // one 50-bit frame
    if (n < 24) { EXPECT_EQ(device->queued(), 0u); }
  }
  EXPECT_GE(device->queued(), 1u);
  EXPECT_EQ(speech_status(*m), 1);
}

TEST_F(SpeechStreamTest, UtterancePlaysToItsStopFrameThenReportsDoneOnce) {
  // The long one runs the FIFO positions past 4,000 more than once.
  const struct {
    const char* name;
    int32_t frames;
  } cases[] = {{"short", 40}, {"longer than the FIFO", 2500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    const Utterance utterance = make_utterance(c.frames);
    if (c.frames > 40) { ASSERT_GT(utterance.bytes.size(), 2u * SPEECH_FIFO_SIZE); }
    const bool short_one = utterance.bytes.size() < size_t(SPEECH_FIFO_SIZE);
    const SpeakResult result = speak(*m, utterance.bytes, [&] {
      play_all_but_one();
      // Below 4,000 bytes the ring positions are the plain byte counts.
      if (short_one) {
        ASSERT_EQ(m->speech.fifo_write_position, m->speech.fifo_bytes_written);
        ASSERT_EQ(m->speech.fifo_read_position, m->speech.fifo_bytes_read);
      }
    });
    ASSERT_TRUE(result.reached_stop) << "stalled after " << result.requests << " requests";
    // One buffer for every frame: none swallowed, none lost.
    EXPECT_EQ(device->played.size(), size_t(utterance.frames) * SPEECH_BUFFER_SAMPLES);
    EXPECT_GT(result.requests, 0);
    EXPECT_EQ(speech_status(*m), 0);  // the stop frame asks for nothing

    device->complete_all();
    EXPECT_EQ(speech_status(*m), 2);
    speech_poll(*m);
    expect_reset_state(*m);
    speech_poll(*m);
    EXPECT_EQ(speech_status(*m), 0);
    EXPECT_TRUE(host->messages.empty());
  }
}

TEST_F(SpeechStreamTest, PollActsOnTheStatusOnce) {
  const struct {
    int32_t status;
    bool resets;
  } cases[] = {{0, false}, {1, false}, {2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    open();
    speech_reset(*m);
    for (int32_t n = 0; n < 10; ++n) speech_write_byte(*m, 0x55);  // primed, nothing queued
    m->speech_stream.speech_status = c.status;
    speech_poll(*m);
    EXPECT_EQ(speech_status(*m), 0);
    EXPECT_EQ(m->speech.fifo_bytes_written, c.resets ? 0 : 10);
    speech_poll(*m);
    EXPECT_EQ(speech_status(*m), 0);
  }
}

TEST_F(SpeechStreamTest, EndOfPlaybackReplacesAWaitingRequest) {
  const Utterance utterance = make_utterance(30);
  speech_reset(*m);
  for (int32_t n = 0; n < 24; ++n) speech_write_byte(*m, utterance.bytes[n]);
  ASSERT_EQ(speech_status(*m), 1);
  device->complete_all();
  EXPECT_EQ(speech_status(*m), 2);
  speech_poll(*m);
  expect_reset_state(*m);
}

TEST_F(SpeechStreamTest, ResetWhileBuffersAreQueuedLeavesDoneToReport) {
  for (int32_t i = 0; i < 20; ++i) next_speech_buffer(*m);
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS - 20);
  speech_reset(*m);
  EXPECT_EQ(device->queued(), 0u);
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS);
  EXPECT_EQ(speech_status(*m), 2);
  speech_poll(*m);  // reports 260 and resets again, with nothing queued
  expect_reset_state(*m);
}

TEST_F(SpeechStreamTest, FailingDeviceCallsAreReportedAndTheBufferIsUsedAgain) {
  const struct {
    int32_t TestAudioDevice::*failure;
    const char* caption;
  } cases[] = {
      {&TestAudioDevice::fail_unprepare, "waveOutUnprepareHeader"},
      {&TestAudioDevice::fail_prepare, "waveOutPrepareHeader"},
      {&TestAudioDevice::fail_write, "waveOutWrite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    open();
    for (int32_t i = 0; i < 3; ++i) next_speech_buffer(*m);
    m->speech_stream.headers[3].flags |= WHDR_PREPARED;  // as if played in an earlier round
    device->*c.failure = 7;
    next_speech_buffer(*m);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].text, "tms5220nextbuffer = 3 : test device error 7");
    EXPECT_EQ(host->messages[0].caption, c.caption);
    EXPECT_FALSE(host->messages[0].owned_by_window);
    EXPECT_EQ(m->speech_stream.next_buffer_index, 3);
    EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS - 3);
    next_speech_buffer(*m);
    EXPECT_EQ(m->speech_stream.next_buffer_index, 4);
    EXPECT_EQ(host->messages.size(), 1u);
  }
}

TEST_F(SpeechStreamTest, AFullRingDropsTheFrameAtUnprepare) {
  for (int32_t i = 0; i < SPEECH_BUFFERS; ++i) next_speech_buffer(*m);
  EXPECT_EQ(free_speech_buffers(*m), 0);
  next_speech_buffer(*m);  // buffer 0 is still queued
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].caption, "waveOutUnprepareHeader");
  EXPECT_EQ(host->messages[0].text, "tms5220nextbuffer = 0 : test device error 33");
  EXPECT_EQ(device->queued(), size_t(SPEECH_BUFFERS));
  device->complete_one();
  next_speech_buffer(*m);
  EXPECT_EQ(m->speech_stream.next_buffer_index, 1);
  EXPECT_EQ(host->messages.size(), 1u);
}

// Fed faster than it plays, with nothing played meanwhile, the synthesizer
// fills all 500 buffers and then waits: it neither loses a frame nor asks
// for more until a buffer has come back, and the poll after that carries
// on.  Every frame plays, in the order of a run whose ring never fills.
TEST_F(SpeechStreamTest, AFullRingMakesTheSynthesizerWaitForABuffer) {
  const Utterance utterance = make_utterance(800);
  std::srand(1);  // the unvoiced frames' noise, the same for both runs
  ASSERT_TRUE(speak(*m, utterance.bytes, [&] { play_all_but_one(); }).reached_stop);
  const std::vector<uint8_t> reference = device->played;
  ASSERT_EQ(reference.size(), 800u * SPEECH_BUFFER_SAMPLES);

  open();
  std::srand(1);
  size_t sent = 0;
  auto send = [&](size_t n) {
    for (size_t i = 0; i < n; ++i, ++sent) {
      speech_write_byte(*m, sent < utterance.bytes.size() ? utterance.bytes[sent] : 0);
    }
  };
  // Whether speech_poll pushed SPEECH_LOW; the queue is emptied again.
  auto asked = [&] {
    const bool pushed = m->coprocessor.key_queue_length > 0;
    if (pushed) {
      EXPECT_EQ(key_queue_pop(*m), SPEECH_LOW);
    }
    m->coprocessor.key_queue_length = 0;
    return pushed;
  };
  int32_t waits = 0;
  speech_reset(*m);
  send(24);
  for (;;) {
    speech_poll(*m);
    if (m->speech.target_energy == STOP_ENERGY) break;
    if (asked()) {
      send(8);
      continue;
    }
    ASSERT_TRUE(m->speech.waiting_for_buffer) << "stalled after " << sent << " bytes";
    ASSERT_EQ(device->queued(), size_t(SPEECH_BUFFERS));
    EXPECT_EQ(speech_status(*m), 0);
    device->complete_one();
    ++waits;
  }
  EXPECT_EQ(waits, 800 - SPEECH_BUFFERS);  // one buffer back for each frame past 500
  EXPECT_TRUE(host->messages.empty());
  EXPECT_TRUE(device->played == reference);
}

TEST_F(SpeechStreamTest, DeviceThatFailsToOpenShowsOneMessagePerBuffer) {
  open(true);
  ASSERT_EQ(host->messages.size(), 1u);
  EXPECT_EQ(host->messages[0].text, "waveOutOpen failed");
  EXPECT_EQ(host->messages[0].caption, "Erreur");
  EXPECT_EQ(m->speech_stream.speech_device, nullptr);

  // 24 zero bytes are 48 silent frames of 4 bits.  After the frame primed
  // at byte 8, the loop at byte 24 decodes frames 1 to 32: the decoder
  // loads byte 17 with frame 32, within 8 bytes of the end.
  speech_reset(*m);
  for (int32_t n = 0; n < 24; ++n) speech_write_byte(*m, 0);
  ASSERT_EQ(host->messages.size(), 1u + 32u);
  for (size_t i = 1; i < host->messages.size(); ++i) {
    EXPECT_EQ(host->messages[i].caption, "waveOutPrepareHeader");
    EXPECT_EQ(host->messages[i].text.rfind("tms5220nextbuffer = 0 : ", 0), 0u)
        << host->messages[i].text;
  }
  EXPECT_EQ(free_speech_buffers(*m), SPEECH_BUFFERS);
  EXPECT_EQ(speech_status(*m), 1);
}

// Needs the co-processor's KeyQueue: skipped while it is a placeholder.
TEST_F(SpeechStreamTest, MessagesReachTheKeyQueue) {
  if (!key_queue_live(*m)) GTEST_SKIP() << "key_queue_push is not built yet";

  m->speech_stream.speech_status = 1;
  speech_poll(*m);
  speech_poll(*m);
  EXPECT_EQ(take_key_queue(*m), std::vector<int32_t>{SPEECH_LOW});

  // A whole utterance: one 259 per request, then exactly one 260.
  const SpeakResult result = speak(*m, make_utterance(40).bytes, [&] { play_all_but_one(); });
  ASSERT_TRUE(result.reached_stop);
  device->complete_all();
  for (int32_t i = 0; i < 3; ++i) speech_poll(*m);
  std::vector<int32_t> expected(result.requests, SPEECH_LOW);
  expected.push_back(SPEECH_DONE);
  EXPECT_EQ(take_key_queue(*m), expected);

  // A request still waiting when playback ends gives way to 260.
  m->speech_stream.speech_status = 1;
  next_speech_buffer(*m);
  device->complete_all();
  speech_poll(*m);
  EXPECT_EQ(take_key_queue(*m), std::vector<int32_t>{SPEECH_DONE});
}

}  // namespace
}  // namespace vantor::test
