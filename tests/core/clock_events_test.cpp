// What the CPU sees of the clock events while it runs: the line-phase bit
// of STATUS read through P37, instruction by instruction, on the real bus.
#include <gtest/gtest.h>

#include <vector>

#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

constexpr uint8_t STATUS_POINTER[] = {0xA2, 0x03, 0x2D};  // MOVP %3,P45: P37 reads STATUS
constexpr uint8_t READ_STATUS[] = {0x91, 0x25};           // MOVP P37,B
constexpr uint8_t PUSH_B = 0xC8;
constexpr uint8_t RESET_VIDEO[] = {0x80, 0x27};  // MOVP P39,A: resets the video processor

int32_t cycles_of(uint8_t opcode) { return opcode_table()[opcode].cycles; }

// Model 0 running code from main RAM at 0x0200; the stack starts at R2.
struct StatusReader {
  TestHost host;
  std::unique_ptr<Machine> m = model_machine(host, 0);
  std::vector<uint8_t> code;

  StatusReader() {
    write_byte(*m, 0x0140, 0x00);  // P64: main RAM in the banked window
    m->video.video_registers[CM3] = 0x40;
  }
  void add(std::initializer_list<uint8_t> bytes) { code.insert(code.end(), bytes); }
  void run(int32_t cycles) {
    for (size_t i = 0; i < code.size(); ++i) m->memory.ram_bank1[0x0200 + i] = code[i];
    m->cpu.pc = 0x0200;
    m->cpu.sp = 1;
    run_cycles(*m, cycles);
  }
  // STATUS bit 2 as the k-th pushed byte saw it.
  bool line_phase_seen(int32_t k) const { return (m->cpu.registers[2 + k] & 0x04) != 0; }
};

// Reads of STATUS over a whole scanline and into the next: the bit is
// clear for the first 100 cycles of each line, set for the rest, exactly
// as the cycles of the instructions before each read add up.
TEST(ClockEvents, LinePhaseReadThroughP37FollowsEveryInstruction) {
  StatusReader reader;
  reader.add({STATUS_POINTER[0], STATUS_POINTER[1], STATUS_POINTER[2]});
  constexpr int32_t READS = 40;
  for (int32_t k = 0; k < READS; ++k) reader.add({READ_STATUS[0], READ_STATUS[1], PUSH_B});
  reader.m->clock.scanline_cycles = 0;
  const int32_t pair = cycles_of(READ_STATUS[0]) + cycles_of(PUSH_B);
  reader.run(cycles_of(STATUS_POINTER[0]) + READS * pair);
  ASSERT_EQ(reader.m->cpu.sp, 1 + READS);

  // Cycles into the line when read k is made: after the pointer write and
  // k pairs, less whole lines.
  for (int32_t k = 0; k < READS; ++k) {
    const int32_t into_line = (cycles_of(STATUS_POINTER[0]) + k * pair) % 420;
    EXPECT_EQ(reader.line_phase_seen(k), into_line >= 100) << "read " << k;
  }
}

// A P39 read clears STATUS in the middle of a line; the line-phase bit is
// back for the next instruction, as after any other instruction.
TEST(ClockEvents, LinePhaseIsBackRightAfterAVideoReset) {
  StatusReader reader;
  reader.add({RESET_VIDEO[0], RESET_VIDEO[1]});
  reader.add({STATUS_POINTER[0], STATUS_POINTER[1], STATUS_POINTER[2]});
  reader.add({READ_STATUS[0], READ_STATUS[1], PUSH_B});
  reader.m->clock.scanline_cycles = 200;  // well inside the line
  reader.run(cycles_of(RESET_VIDEO[0]) + cycles_of(STATUS_POINTER[0]) +
             cycles_of(READ_STATUS[0]) + 1);
  EXPECT_EQ(reader.m->cpu.registers[2], 0x04);  // only the line-phase bit: STATUS was reset
}

}  // namespace
}  // namespace vantor::test
