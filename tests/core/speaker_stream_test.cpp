// The speaker stream: opening, one buffer per tick, the cycles run per
// buffer, pause, the completion callback and a device that cannot open.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "core/run_loop.h"
#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

// The machine runs an endless stream of MOV %22,A, 7 cycles each, so
// samples of 55 cycles leave varying surpluses.
struct SpeakerRig : CpuRig {
  // The opcode and the operand are both >22, so the fill decodes to the same instruction wherever
  // pc lands. It writes no port, so the speaker bit stays as a test sets it.
  SpeakerRig() {
    std::fill(memory.begin() + 0x1000, memory.end(), 0x22);
    m.cpu.pc = 0x1000;
  }
  TestAudioDevice* device() { return host.device_for_rate(44100); }
  // Read under the lock because speaker_buffer_done can raise the count from the device's thread.
  int32_t free_buffers() {
    std::lock_guard<std::mutex> lock(m.speaker.speaker_lock);
    return m.speaker.free_buffers;
  }
  // Needs a refill before it: the range begins SPEAKER_BUFFER_SAMPLES before the end of played.
  std::vector<uint8_t> last_buffer() {
    std::vector<uint8_t>& played = device()->played;
    return std::vector<uint8_t>(played.end() - SPEAKER_BUFFER_SAMPLES, played.end());
  }
};

TEST(SpeakerStream, OpensOneDeviceWithFiveEmptyBuffers) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  ASSERT_NE(rig.device(), nullptr);
  EXPECT_EQ(rig.m.speaker.device, rig.device());
  EXPECT_EQ(rig.free_buffers(), 5);
  EXPECT_EQ(rig.m.speaker.next_buffer, 0);
  for (int32_t i = 0; i < SPEAKER_BUFFERS; ++i) {
    const AudioBufferHeader& h = rig.m.speaker.headers[i];
    EXPECT_EQ(h.data, rig.m.speaker.buffers + i * SPEAKER_BUFFER_SAMPLES);
    EXPECT_EQ(h.length, 1024);
    EXPECT_EQ(h.flags, 0);
  }
  EXPECT_TRUE(rig.host.messages.empty());
}

TEST(SpeakerStream, EachBufferRunsItsSamplesCyclesPlusTheSurplusDifference) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  for (int32_t buffer = 0; buffer < 3; ++buffer) {
    const int32_t surplus_before = rig.m.speaker.cycle_surplus;
    const int32_t cycles_before = rig.m.clock.blink_cycles;
    refill_speaker_buffer(rig.m);
    const int32_t ran = rig.m.clock.blink_cycles - cycles_before;
    // A buffer owes 1024 * 55 = 56320 cycles less the surplus it starts with. From a surplus of 0
    // that takes 8046 instructions of 7 cycles, 56322 in all, and leaves 2 for the next buffer.
    // Three buffers stay well below the 1500000 at which blink_cycles starts over, so its
    // difference is the cycles run.
    EXPECT_EQ(ran, 1024 * 55 + rig.m.speaker.cycle_surplus - surplus_before);
  }
  // With a surplus of 0 throughout, the sum above could not tell whether the surplus is carried
  // over.
  EXPECT_NE(rig.m.speaker.cycle_surplus, 0);
}

TEST(SpeakerStream, OneBufferPerTickAroundTheRing) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  TestAudioDevice& device = *rig.device();
  // A pending unprepare failure shows whether unprepare was called.
  device.fail_unprepare = 7;
  for (int32_t tick = 1; tick <= 5; ++tick) {
    refill_speaker_buffer(rig.m);
    EXPECT_EQ(device.fail_unprepare, 7) << "unprepared a header never prepared";
    EXPECT_EQ(device.queued(), static_cast<size_t>(tick));
    EXPECT_EQ(rig.free_buffers(), 5 - tick);
    // No buffer comes back during these five ticks, so the free count falls to 0 as the index
    // wraps: tick 5 gives 5 % 5 = 0.
    EXPECT_EQ(rig.m.speaker.next_buffer, tick % 5);
  }
  EXPECT_TRUE(rig.m.speaker.headers[0].flags & WHDR_PREPARED);

  // Nothing free: the machine does not run.
  const uint16_t pc = rig.m.cpu.pc;
  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.m.cpu.pc, pc);
  EXPECT_EQ(device.queued(), 5u);

  // A buffer handed back is unprepared, refilled and queued again.
  ASSERT_TRUE(device.complete_one());
  EXPECT_EQ(rig.free_buffers(), 1);
  refill_speaker_buffer(rig.m);
  // The call uses up the pending failure, so 0 means unprepare ran. The refill carries on past
  // that error, as the sample count below shows.
  EXPECT_EQ(device.fail_unprepare, 0) << "the handed-back header was not unprepared";
  // Five buffers from the first round and this one; the tick with nothing free added none.
  EXPECT_EQ(device.played.size(), 6u * 1024);
  EXPECT_EQ(rig.m.speaker.next_buffer, 1);
  EXPECT_EQ(rig.free_buffers(), 0);
  EXPECT_NE(rig.m.cpu.pc, pc);
}

TEST(SpeakerStream, SamplesFollowTheSpeakerBit) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  rig.m.peripheral.ports[6] = 0x08;
  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.last_buffer(), std::vector<uint8_t>(1024, 148));
  // All bits but bit 3, so a sample of 128 shows that the other bits of P6 do not count.
  rig.m.peripheral.ports[6] = 0xF7;
  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.last_buffer(), std::vector<uint8_t>(1024, 128));
}

TEST(SpeakerStream, PausedBuffersAreSilentAndPresentTheFrameOnce) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  rig.m.shell.paused = 1;
  // Set so that the 128s below can only come from the pause; running, this bit gives 148.
  rig.m.peripheral.ports[6] = 0x08;
  // Not 0, so a pause that spent or cleared the surplus would show.
  rig.m.speaker.cycle_surplus = 17;
  const Machine& m = rig.m;
  const CpuState cpu_before = m.cpu;
  const MachineClock clock_before = m.clock;

  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.last_buffer(), std::vector<uint8_t>(1024, 128));
  EXPECT_EQ(rig.host.frames_presented, 1);
  EXPECT_EQ(m.speaker.cycle_surplus, 17);
  EXPECT_EQ(m.cpu.pc, cpu_before.pc);
  EXPECT_EQ(m.clock.blink_cycles, clock_before.blink_cycles);
  EXPECT_EQ(rig.free_buffers(), 4);
  EXPECT_EQ(m.speaker.next_buffer, 1);
}

TEST(SpeakerStream, ClockOf44KilohertzOrLessRunsNothing) {
  struct Case {
    int32_t frequency, cycles;
  };
  // The frequency is in kilohertz and the quotient is cut, not rounded: 2455 * 1000 / 44100 =
  // 55.67 gives 55, and 44 gives 0.998, so 0. A negative clock gives 0, not a negative count.
  for (const Case c : {Case{2455, 55}, Case{44, 0}, Case{45, 1}, Case{-2455, 0}, Case{44100, 1000}}) {
    EXPECT_EQ(cycles_per_sample(c.frequency), c.cycles) << c.frequency;
  }
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  rig.m.config.frequency = 44;
  rig.m.peripheral.ports[6] = 0x08;
  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.m.cpu.pc, 0x1000);
  // Unlike a pause, a clock too slow to run anything still samples the speaker bit.
  EXPECT_EQ(rig.last_buffer(), std::vector<uint8_t>(1024, 148));
}

TEST(SpeakerStream, CompletionCountsOnlyDoneMessages) {
  SpeakerRig rig;
  open_speaker_stream(rig.m);
  refill_speaker_buffer(rig.m);
  AudioBufferHeader& header = rig.m.speaker.headers[0];
  speaker_buffer_done(rig.device(), WOM_DONE + 1, &rig.m.speaker, &header);
  EXPECT_EQ(rig.free_buffers(), 4);
  // Notices arrive on the device's own thread.
  std::thread device_thread(
      [&] { speaker_buffer_done(rig.device(), WOM_DONE, &rig.m.speaker, &header); });
  device_thread.join();
  EXPECT_EQ(rig.free_buffers(), 5);
}

TEST(SpeakerStream, FailedOpenWarnsOnceAndRunsFiveBuffersThenStops) {
  SpeakerRig rig;
  rig.host.audio_fails = true;
  open_speaker_stream(rig.m);
  EXPECT_EQ(rig.m.speaker.device, nullptr);
  ASSERT_EQ(rig.host.messages.size(), 1u);
  EXPECT_FALSE(rig.host.messages[0].owned_by_window);
  EXPECT_EQ(rig.host.messages[0].text, "waveOutOpen failed");
  EXPECT_EQ(rig.host.messages[0].caption, "Erreur");

  for (int32_t tick = 0; tick < 5; ++tick) {
    const int32_t surplus_before = rig.m.speaker.cycle_surplus;
    const int32_t cycles_before = rig.m.clock.blink_cycles;
    refill_speaker_buffer(rig.m);
    EXPECT_EQ(rig.m.clock.blink_cycles - cycles_before,
              1024 * 55 + rig.m.speaker.cycle_surplus - surplus_before);
  }
  // Without a device nothing reports a buffer done, so the five refills use up the free count for
  // good and the sixth runs nothing.
  EXPECT_EQ(rig.free_buffers(), 0);
  const uint16_t pc = rig.m.cpu.pc;
  refill_speaker_buffer(rig.m);
  EXPECT_EQ(rig.m.cpu.pc, pc);
  EXPECT_EQ(rig.host.messages.size(), 1u);
}

}  // namespace
}  // namespace vantor::test
