// STATUS bit 2, the horizontal display interval, as a program polling it
// sees it.  The run loop gives the clock counters their cycles only when
// an event is due; what the program reads must still be what an update
// after every instruction gives, across video processor resets and the
// ends of runs of any length.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/cpu.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

// In main RAM at 0x0200: STATUS read again and again through the video
// register port into 0x3000 + B; every 64 reads a P39 read resets the
// video processor, and STATUS is selected again.
std::unique_ptr<Machine> polling_machine(TestHost& host) {
  auto m = model_machine(host, 0);
  write_byte(*m, 0x0140, 0x00);  // P64: main RAM (bank 1) at 0x0200-0x7FFF
  const uint8_t code[] = {
      0xA2, 0x03, 0x2D,  // 0200 MOVP %3,P45        POINTER: read STATUS
      0x52, 0x00,        // 0203 MOV %0,B
      0x80, 0x25,        // 0205 MOVP P37,A         STATUS
      0xAB, 0x30, 0x00,  // 0207 STA @>3000(B)
      0xC3,              // 020A INC B
      0x57, 0x3F, 0x05,  // 020B BTJZ %>3F,B,+5    unless B AND 63 = 63:
      0x80, 0x27,        // 020E MOVP P39,A         reset the video processor
      0xA2, 0x03, 0x2D,  // 0210 MOVP %3,P45
      0xE0, 0xF0,        // 0213 JMP 0205
  };
  std::memcpy(m->memory.ram_bank1 + 0x0200, code, sizeof code);
  m->cpu.pc = 0x0200;
  return m;
}

// The plain way: every instruction followed at once by its clock events.
int64_t run_plainly(Machine& m, int64_t cycles) {
  int64_t total = 0;
  while (total < cycles) {
    int32_t c = execute_instruction(m);
    if (c < 0) c = UNIMPLEMENTED_OPCODE_CYCLES;
    if (check_interrupts(m)) c += INTERRUPT_CYCLES;
    clock_instruction(m, c);
    total += c;
  }
  return total;
}

TEST(LinePhase, PollingStatusSeesWhatAnUpdateAfterEveryInstructionGives) {
  TestHost host_a, host_b;
  auto a = polling_machine(host_a);
  auto b = polling_machine(host_b);
  int64_t run_a = 0, run_b = 0;
  int32_t with_bit = 0, without_bit = 0;
  // Runs of many lengths, so that they end before, at and after the bit
  // comes on (100 cycles into a line) and the line ends (420).
  for (int32_t round = 0; round < 40; ++round) {
    for (int32_t cycles : {1, 7, 55, 99, 100, 101, 320, 420, 1000, 5000}) {
      run_a += cycles + run_cycles(*a, cycles);
      run_b += run_plainly(*b, run_a - run_b);
      ASSERT_EQ(run_a, run_b);
      ASSERT_EQ(a->video.video_registers[STATUS], b->video.video_registers[STATUS]) << run_a;
      ASSERT_EQ(a->clock.scanline_cycles, b->clock.scanline_cycles) << run_a;
      ASSERT_EQ(a->cpu.registers[1], b->cpu.registers[1]) << run_a;
      ASSERT_EQ(0, std::memcmp(a->memory.ram_bank1 + 0x3000, b->memory.ram_bank1 + 0x3000, 256))
          << run_a;
    }
    for (int32_t i = 0; i < 256; ++i) {
      ((a->memory.ram_bank1[0x3000 + i] & LINE_PHASE_BIT) ? with_bit : without_bit)++;
    }
  }
  EXPECT_GT(with_bit, 0);
  EXPECT_GT(without_bit, 0);
}

}  // namespace
}  // namespace vantor
