// run_cycles: surplus accounting, the order and exact thresholds of the
// clock events, and timer 1.
#include <gtest/gtest.h>

#include "core/run_loop.h"
#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

// A pending, enabled INT1 whose handler is a run of NOPs.
void arm_interrupt(CpuRig& rig) {
  rig.set_vector(0xFFFC, 0x2000);
  rig.m.cpu.st = I;
  rig.m.peripheral.ports[0] = 0x03;
}

TEST(RunLoop, SurplusCountsWholeInstructionsAndInterrupts) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    bool interrupt;
    int32_t cycles_run;
  };
  const Case cases[] = {
      {"multiply", {0x1C, 0x04}, false, 47},                       // MPY R4,A
      {"multiply then interrupt", {0x4C, 0x04, 0x05}, true, 68},  // MPY R4,R5
      {"unimplemented opcode", {0x02}, false, 32},
      {"unimplemented opcode then interrupt", {0x02}, true, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    if (c.interrupt) arm_interrupt(rig);
    rig.load(0x1000, c.code);
    EXPECT_EQ(run_cycles(rig.m, 1), c.cycles_run - 1);
    EXPECT_EQ(rig.m.clock.blink_cycles, c.cycles_run);
    EXPECT_EQ(rig.m.clock.coprocessor_cycles, c.cycles_run);
    EXPECT_EQ(rig.m.clock.scanline_cycles, c.cycles_run);
  }
}

// Two samples of 55 cycles, starting with 54 of them already run.
TEST(RunLoop, SamplesSpendTheSurplusBeforeRunning) {
  struct Case {
    const char* name;
    std::vector<uint8_t> code;
    bool interrupt;
    int32_t surplus_after_first;
    int32_t surplus_after_second;
    int32_t cycles_in_second;
  };
  const Case cases[] = {
      // 47 cycles leave 46; the next sample owes 9, which two NOPs cover.
      {"multiply", {0x1C, 0x04, 0x00, 0x00, 0x00}, false, 46, 1, 10},
      // 68 cycles leave 67; the next sample runs nothing.
      {"multiply then interrupt", {0x4C, 0x04, 0x05}, true, 67, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    if (c.interrupt) arm_interrupt(rig);
    rig.load(0x1000, c.code);
    rig.m.speaker.cycle_surplus = 54;
    run_sample(rig.m, 55);
    EXPECT_EQ(rig.m.speaker.cycle_surplus, c.surplus_after_first);
    const int32_t before = rig.m.clock.blink_cycles;
    run_sample(rig.m, 55);
    EXPECT_EQ(rig.m.speaker.cycle_surplus, c.surplus_after_second);
    EXPECT_EQ(rig.m.clock.blink_cycles - before, c.cycles_in_second);
  }
}

TEST(RunLoop, SampleFollowsTheSpeakerBitAfterItsCycles) {
  CpuRig rig;
  rig.load(0x1000, {0xA2, 0x08, 0x06, 0xA2, 0x00, 0x06});  // MOVP %08,P6; MOVP %00,P6
  EXPECT_EQ(run_sample(rig.m, 11), 148);
  EXPECT_EQ(run_sample(rig.m, 11), 128);
}

// NOPs of 5 cycles push each counter from just below its threshold onto
// it, then past it.
TEST(RunLoop, PeriodicEventsFireStrictlyAboveTheirPeriod) {
  CpuRig rig;
  MachineClock& clock = rig.m.clock;
  clock.blink_cycles = 1500000 - 5;
  clock.coprocessor_cycles = 400 - 5;
  rig.load(0x1000, {0x00, 0x00});
  run_cycles(rig.m, 5);
  EXPECT_EQ(clock.blink_cycles, 1500000);
  EXPECT_EQ(clock.coprocessor_cycles, 400);
  run_cycles(rig.m, 5);
  EXPECT_EQ(clock.blink_cycles, 5);
  EXPECT_EQ(clock.coprocessor_cycles, 5);
}

TEST(RunLoop, ScanlinesAndFrames) {
  struct Case {
    const char* name;
    int32_t scanline_cycles, scanline;
    std::vector<uint8_t> code;
    int32_t scanline_cycles_after, scanline_after, frames;
  };
  const Case cases[] = {
      {"410 to 425 renders and continues at 5", 410, 7, {0x88, 0, 0, 5}, 5, 8, 0},  // MOVD, 15
      {"reaching 420 exactly", 415, 7, {0x00}, 0, 8, 0},
      {"just short of a line", 414, 7, {0x00}, 419, 7, 0},
      {"line 269 completes the frame", 415, 269, {0x00}, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CpuRig rig;
    rig.m.clock.scanline_cycles = c.scanline_cycles;
    rig.m.clock.scanline = c.scanline;
    rig.load(0x1000, c.code);
    run_cycles(rig.m, 1);
    EXPECT_EQ(rig.m.clock.scanline_cycles, c.scanline_cycles_after);
    EXPECT_EQ(rig.m.clock.scanline, c.scanline_after);
    EXPECT_EQ(rig.host.frames_presented, c.frames);
  }
}

TEST(RunLoop, PresentFrameHandsTheHostTheFrameAndStoresItsRectangle) {
  CpuRig rig;
  rig.host.client_width = 1344;
  rig.host.client_height = 1080;
  present_frame(rig.m);
  EXPECT_EQ(rig.host.frames_presented, 1);
  EXPECT_EQ(rig.m.shell.target_width, 1344);
  EXPECT_EQ(rig.m.shell.target_height, 1080);
}

// P2 = 0 and P3 = 0x80: 16 units, 8 cycles a period.  After a 46-cycle
// instruction the one reload leaves the count negative, so the flag comes
// back after each following instruction.
TEST(RunLoop, ShortTimerPeriodRaisesTheFlagAfterEveryInstruction) {
  CpuRig rig;
  MachineClock& clock = rig.m.clock;
  timer_write_p2(rig.m, 0x00);
  timer_write_p3(rig.m, 0x80);
  EXPECT_EQ(clock.timer_count, 16);
  EXPECT_EQ(clock.timer_running, 1);
  rig.load(0x1000, {0x2C, 0x01, 0x00, 0x00});  // MPY %1,A; NOP; NOP

  run_cycles(rig.m, 1);
  EXPECT_EQ(clock.timer_count, 16 - 92 + 16);
  EXPECT_EQ(rig.m.peripheral.ports[0], 0x08);
  rig.m.peripheral.ports[0] = 0;
  run_cycles(rig.m, 1);
  EXPECT_EQ(clock.timer_count, -60 - 10 + 16);
  EXPECT_EQ(rig.m.peripheral.ports[0], 0x08);
}

TEST(RunLoop, TimerUnderflowReloadsOnce) {
  CpuRig rig;
  MachineClock& clock = rig.m.clock;
  timer_write_p2(rig.m, 0x01);  // reload 2
  timer_write_p3(rig.m, 0x82);  // prescale 3, start: 96 units, 48 cycles
  rig.load(0x1000, std::vector<uint8_t>(10, 0x00));
  run_cycles(rig.m, 45);
  EXPECT_EQ(clock.timer_count, 6);
  EXPECT_EQ(rig.m.peripheral.ports[0], 0);
  run_cycles(rig.m, 5);
  EXPECT_EQ(clock.timer_count, 92);
  EXPECT_EQ(rig.m.peripheral.ports[0], 0x08);
}

TEST(RunLoop, TimerStopCaptureAndRead) {
  CpuRig rig;
  MachineClock& clock = rig.m.clock;
  timer_write_p2(rig.m, 9);     // reload 10
  timer_write_p3(rig.m, 0x83);  // prescale 4, start: 640 units
  EXPECT_EQ(rig.m.peripheral.ports[2], 9);
  EXPECT_EQ(rig.m.peripheral.ports[3], 0x83);
  EXPECT_EQ(timer_read_p2(rig.m), 10);  // P2 + 1 right after the start
  rig.load(0x1000, std::vector<uint8_t>(40, 0x00));
  run_cycles(rig.m, 100);
  EXPECT_EQ(clock.timer_count, 440);
  EXPECT_EQ(timer_read_p2(rig.m), 6);

  // Stopping captures with the old prescale and installs the new one.
  timer_write_p3(rig.m, 0x01);
  EXPECT_EQ(clock.timer_running, 0);
  EXPECT_EQ(clock.timer_prescale, 2);
  EXPECT_EQ(timer_read_p3(rig.m), 6);
  EXPECT_EQ(timer_read_p2(rig.m), 13);
  run_cycles(rig.m, 50);
  EXPECT_EQ(clock.timer_count, 440);
  EXPECT_EQ(timer_read_p2(rig.m), 13);

  // Restarting uses this write's prescale and the last P2.
  timer_write_p3(rig.m, 0x80);
  EXPECT_EQ(clock.timer_count, 160);
  EXPECT_EQ(timer_read_p3(rig.m), 6);
}

TEST(RunLoop, TimerReadsTreatAZeroPrescaleAsOne) {
  CpuRig rig;
  rig.m.clock.timer_prescale = 0;
  rig.m.clock.timer_count = 0x123 * 16;
  EXPECT_EQ(timer_read_p2(rig.m), 0x23);
  EXPECT_EQ(rig.m.clock.timer_prescale, 1);
}

}  // namespace
}  // namespace vantor::test
