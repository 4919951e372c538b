// The run loop brings its bookkeeping up to date only when something can
// have changed it: the clock counters when an event is due, timer 1 before
// an instruction that may reach its ports, the speaker samples before one
// that may write the ports.  What a program sees, and every sample, must
// still be what an update after every instruction gives, across the ends
// of runs of any length.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "coprocessor/coprocessor.h"
#include "core/cpu.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

// A model 0 machine with main RAM (bank 1) at 0x0200-0x7FFF, about to run
// `code` from 0x0200.
std::unique_ptr<Machine> running_from_ram(TestHost& host, std::span<const uint8_t> code) {
  auto m = model_machine(host, 0);
  write_byte(*m, 0x0140, 0x00);  // P64: bank 1
  std::memcpy(m->memory.ram_bank1 + 0x0200, code.data(), code.size());
  m->cpu.pc = 0x0200;
  return m;
}

// STATUS bit 2, the horizontal display interval, as a program polling it
// sees it, across video processor resets.
//
// In main RAM at 0x0200: STATUS read again and again through the video
// register port into 0x3000 + B; every 64 reads a P39 read resets the
// video processor, and STATUS is selected again.
std::unique_ptr<Machine> polling_machine(TestHost& host) {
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
  return running_from_ram(host, code);
}

// The plain way: one step at a time, every instruction followed at once
// by its interrupt check and its clock events.
int64_t run_plainly(Machine& m, int64_t cycles) {
  int64_t total = 0;
  while (total < cycles) total += run_one_instruction(m);
  return total;
}

// Two machines kept at the same cycle count: `a` through the run loop, a
// run of `cycles` at a time (or through run_steps, its steps one after
// another with their bookkeeping deferred), `b` the plain way.  Returns
// the cycles run.
struct Lockstep {
  Machine& a;
  Machine& b;
  bool by_steps = false;
  int64_t run_a = 0, run_b = 0;
  int64_t run(int32_t cycles) {
    run_a += by_steps ? run_steps(a, INT64_MAX, cycles).cycles : cycles + run_cycles(a, cycles);
    run_b += run_plainly(b, run_a - run_b);
    EXPECT_EQ(run_a, run_b);
    return run_a;
  }
};

// Two machines made alike, a and b, and the Lockstep that runs them.
struct Twins {
  TestHost host_a, host_b;
  std::unique_ptr<Machine> a, b;
  Lockstep runs;
  Twins(std::unique_ptr<Machine> (*make)(TestHost&), bool by_steps)
      : a(make(host_a)), b(make(host_b)), runs{*a, *b, by_steps} {}
};

void polling_status_sees_plain_updates(bool by_steps) {
  Twins twins(polling_machine, by_steps);
  auto& [host_a, host_b, a, b, runs] = twins;
  int32_t with_bit = 0, without_bit = 0;
  // Runs of many lengths, so that they end before, at and after the bit
  // comes on (100 cycles into a line) and the line ends (420).
  for (int32_t round = 0; round < 40; ++round) {
    for (int32_t cycles : {1, 7, 55, 99, 100, 101, 320, 420, 1000, 5000}) {
      const int64_t run_a = runs.run(cycles);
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

TEST(LinePhase, PollingStatusSeesWhatAnUpdateAfterEveryInstructionGives) {
  polling_status_sees_plain_updates(false);
}

TEST(LinePhase, PollingStatusStepByStepSeesWhatAnUpdateAfterEveryInstructionGives) {
  polling_status_sees_plain_updates(true);
}

// In main RAM at 0x0200: timer 1 set going through P2 and P3, left to
// underflow for longer each time round while INT2 counts in R30, its count
// read through P2, then stopped and its capture read through P3.  Every
// other round INT2 is disabled while the timer runs, so its flag is
// pending the moment the P0 write enables it again.
std::unique_ptr<Machine> timer_machine(TestHost& host) {
  const uint8_t code[] = {
      0xA2, 0x04, 0x00,        // 0200 MOVP %>04,P0      INT2 enabled
      0x05,                    // 0203 EINT
      0xC5,                    // 0204 CLR B
      0xA2, 0x03, 0x02,        // 0205 loop: MOVP %>03,P2   reload 4
      0xA2, 0x81, 0x03,        // 0208 MOVP %>81,P3     start, prescale 2
      0xD3, 0x14,              // 020B INC R20
      0x77, 0x01, 0x14, 0x03,  // 020D BTJZ %>01,R20,keep
      0xA2, 0x00, 0x00,        // 0211 MOVP %>00,P0     INT2 disabled
      0x42, 0x14, 0x16,        // 0214 keep: MOV R20,R22
      0xDA, 0x16, 0xFD,        // 0217 wait: DJNZ R22,wait
      0xA2, 0x04, 0x00,        // 021A MOVP %>04,P0     INT2 enabled
      0x80, 0x02,              // 021D MOVP P2,A        the count
      0xAB, 0x30, 0x00,        // 021F STA @>3000(B)
      0xA2, 0x00, 0x03,        // 0222 MOVP %>00,P3     stop
      0x80, 0x03,              // 0225 MOVP P3,A        the capture
      0xAB, 0x31, 0x00,        // 0227 STA @>3100(B)
      0xC3,                    // 022A INC B
      0xE0, 0xD8,              // 022B JMP loop
      0xD3, 0x1E,              // 022D INT2: INC R30
      0x0B,                    // 022F RETI
  };
  auto m = running_from_ram(host, code);
  m->roms.internal_rom_model0[0xFFFA - 0xF800] = 0x02;  // the INT2 vector
  m->roms.internal_rom_model0[0xFFFB - 0xF800] = 0x2D;
  return m;
}

void timer_program_sees_plain_updates(bool by_steps) {
  Twins twins(timer_machine, by_steps);
  auto& [host_a, host_b, a, b, runs] = twins;
  for (int32_t round = 0; round < 40; ++round) {
    for (const int32_t cycles : {1, 7, 33, 64, 65, 300, 2000}) {
      const int64_t run_a = runs.run(cycles);
      ASSERT_EQ(a->cpu.pc, b->cpu.pc) << run_a;
      ASSERT_EQ(0, std::memcmp(a->cpu.registers, b->cpu.registers, sizeof a->cpu.registers))
          << run_a;
      ASSERT_EQ(a->clock.timer_count, b->clock.timer_count) << run_a;
      ASSERT_EQ(a->clock.timer_running, b->clock.timer_running) << run_a;
      ASSERT_EQ(a->peripheral.ports[0], b->peripheral.ports[0]) << run_a;
      ASSERT_EQ(0, std::memcmp(a->memory.ram_bank1 + 0x3000, b->memory.ram_bank1 + 0x3000, 512))
          << run_a;
    }
  }
  EXPECT_GT(a->cpu.registers[30], 10);  // INT2 was taken, again and again
}

TEST(TimerPorts, ProgramSettingTimer1GoingSeesWhatAnUpdateAfterEveryInstructionGives) {
  timer_program_sees_plain_updates(false);
}

TEST(TimerPorts, ProgramSettingTimer1GoingStepByStepSeesWhatAnUpdateAfterEveryInstructionGives) {
  timer_program_sees_plain_updates(true);
}

// In main RAM at 0x0200: the co-processor link driven through P6 with
// delays that grow by one each time round: command 4 put in P48, the
// strobe (bit 0) and the acknowledge (bit 1) turned over in turn, and
// after each delay the answer line in P4 and the byte in P48 logged at
// 0x3000 + B and 0x3100 + B.  The co-processor answers, queues a reply to
// every command taken, hands entries over, and between these has long
// runs of ticks that only count down.
std::unique_ptr<Machine> link_machine(TestHost& host) {
  const uint8_t code[] = {
      0x52, 0x00,        // 0200 MOV %>00,B
      0xA2, 0x04, 0x30,  // 0202 loop: MOVP %>04,P48   command 4
      0xA5, 0x01, 0x06,  // 0205 XORP %>01,P6     the strobe
      0x42, 0x0B, 0x0A,  // 0208 MOV R11,R10
      0xDA, 0x0A, 0xFD,  // 020B wait: DJNZ R10,wait
      0x80, 0x04,        // 020E MOVP P4,A        the answer line
      0xAB, 0x30, 0x00,  // 0210 STA @>3000(B)
      0x80, 0x30,        // 0213 MOVP P48,A
      0xAB, 0x31, 0x00,  // 0215 STA @>3100(B)
      0xC3,              // 0218 INC B
      0xA5, 0x02, 0x06,  // 0219 XORP %>02,P6     the acknowledge
      0x42, 0x0B, 0x0A,  // 021C MOV R11,R10
      0xDA, 0x0A, 0xFD,  // 021F wait2: DJNZ R10,wait2
      0xD3, 0x0B,        // 0222 INC R11
      0xE0, 0xDC,        // 0224 JMP loop
  };
  auto m = running_from_ram(host, code);
  m->cpu.registers[11] = 1;
  // Entries waiting, and the idle message due within the run.
  for (const int32_t entry : {KEY_FOLLOWS, 0x41, KEY_FOLLOWS, 0x42}) key_queue_push(*m, entry);
  m->coprocessor.idle_countdown = 300;
  return m;
}

void link_program_sees_plain_updates(bool by_steps) {
  Twins twins(link_machine, by_steps);
  auto& [host_a, host_b, a, b, runs] = twins;
  int32_t answered = 0;
  for (int32_t round = 0; round < 60; ++round) {
    for (const int32_t cycles : {1, 9, 399, 400, 401, 1000, 3000}) {
      const int64_t run_a = runs.run(cycles);
      const Coprocessor& ca = a->coprocessor;
      const Coprocessor& cb = b->coprocessor;
      ASSERT_EQ(a->cpu.pc, b->cpu.pc) << run_a;
      ASSERT_EQ(0, std::memcmp(a->cpu.registers, b->cpu.registers, sizeof a->cpu.registers))
          << run_a;
      ASSERT_EQ(0, std::memcmp(a->peripheral.ports, b->peripheral.ports, 256)) << run_a;
      ASSERT_EQ(a->clock.coprocessor_cycles, b->clock.coprocessor_cycles) << run_a;
      ASSERT_EQ(ca.link_state, cb.link_state) << run_a;
      ASSERT_EQ(ca.idle_countdown, cb.idle_countdown) << run_a;
      ASSERT_EQ(ca.key_queue_length, cb.key_queue_length) << run_a;
      ASSERT_EQ(0, std::memcmp(ca.key_queue_entries, cb.key_queue_entries,
                               sizeof ca.key_queue_entries))
          << run_a;
      ASSERT_EQ(0, std::memcmp(a->memory.ram_bank1 + 0x3000, b->memory.ram_bank1 + 0x3000, 512))
          << run_a;
    }
  }
  for (int32_t i = 0; i < 256; ++i) answered += a->memory.ram_bank1[0x3000 + i] & PORT_A_ANSWER;
  EXPECT_GT(answered, 0);
  EXPECT_LT(a->coprocessor.idle_countdown, 0);  // the idle message went out
}

TEST(CoprocessorLink, ProgramDrivingTheLinkSeesWhatAnUpdateAfterEveryInstructionGives) {
  link_program_sees_plain_updates(false);
}

TEST(CoprocessorLink, ProgramDrivingTheLinkStepByStepSeesWhatAnUpdateAfterEveryInstructionGives) {
  link_program_sees_plain_updates(true);
}

// In main RAM at 0x0200: the speaker bit in P6 turned over by every
// instruction form that writes a port, between register-only instructions
// and a delay loop whose length grows by one each time round.
std::unique_ptr<Machine> speaker_machine(TestHost& host) {
  const uint8_t code[] = {
      0x22, 0x08,              // 0200 MOV %>08,A
      0x52, 0x00,              // 0202 MOV %>00,B
      0x88, 0x01, 0x06, 0x05,  // 0204 MOVD %>0106,R5
      0x82, 0x06,              // 0208 loop: MOVP A,P6
      0x42, 0x0B, 0x0A,        // 020A MOV R11,R10
      0xDA, 0x0A, 0xFD,        // 020D wait: DJNZ R10,wait
      0x92, 0x06,              // 0210 MOVP B,P6
      0xD3, 0x0B,              // 0212 INC R11
      0xA2, 0x08, 0x06,        // 0214 MOVP %>08,P6
      0xA3, 0xF7, 0x06,        // 0217 ANDP %>F7,P6
      0xA4, 0x08, 0x06,        // 021A ORP %>08,P6
      0xA5, 0x08, 0x06,        // 021D XORP %>08,P6
      0x00,                    // 0220 NOP
      0x85, 0x06,              // 0221 XORP A,P6
      0x93, 0x06,              // 0223 ANDP B,P6
      0x84, 0x06,              // 0225 ORP A,P6
      0x72, 0x00, 0x0C,        // 0227 MOV %>00,R12
      0x9B, 0x05,              // 022A STA *R5           P6, through R4:R5
      0x52, 0x06,              // 022C MOV %>06,B
      0x8B, 0x01, 0x06,        // 022E STA @>0106
      0x22, 0x00,              // 0231 MOV %>00,A
      0xAB, 0x01, 0x00,        // 0233 STA @>0100(B)
      0x22, 0x08,              // 0236 MOV %>08,A
      0x52, 0x00,              // 0238 MOV %>00,B
      0xDA, 0x0B, 0xCB,        // 023A DJNZ R11,loop
      0xE0, 0xC9,              // 023D JMP loop
  };
  return running_from_ram(host, code);
}

TEST(SpeakerSamples, EveryPortWriteFormIsHeardWhenAnUpdateAfterEveryInstructionHearsIt) {
  TestHost host_a, host_b;
  auto a = speaker_machine(host_a);
  auto b = speaker_machine(host_b);
  std::vector<uint8_t> samples_a, samples_b;
  int64_t owed_b = 0;  // cycles b has run beyond its last sample
  int32_t high = 0;
  // Buffers of many lengths and sample periods, so that runs end anywhere
  // in the loop.
  for (int32_t round = 0; round < 30; ++round) {
    for (const int32_t cycles : {1, 5, 13, 55, 56, 200}) {
      const int32_t count = 1 + (round * 37 + cycles) % 300;
      std::vector<uint8_t> buffer(static_cast<size_t>(count));
      run_samples(*a, cycles, buffer.data(), count);
      samples_a.insert(samples_a.end(), buffer.begin(), buffer.end());
      for (int32_t i = 0; i < count; ++i) {
        owed_b -= cycles;
        if (owed_b < 0) owed_b += run_plainly(*b, -owed_b);
        samples_b.push_back((b->peripheral.ports[6] & SPEAKER_BIT) ? SAMPLE_HIGH : SAMPLE_REST);
      }
      ASSERT_EQ(samples_a, samples_b) << "round " << round << ", " << cycles << " cycles";
      ASSERT_EQ(a->speaker.cycle_surplus, owed_b);
    }
  }
  for (const uint8_t s : samples_a) high += s == SAMPLE_HIGH;
  EXPECT_GT(high, 0);
  EXPECT_LT(high, static_cast<int32_t>(samples_a.size()));
}

// run_steps stopped by a count of instructions rather than by cycles:
// each run of k runs exactly k, and leaves the machine where k steps the
// plain way leave it, timer 1 interrupting meanwhile.
TEST(Steps, ARunOfSomeInstructionsEndsWhereAsManyPlainStepsEnd) {
  TestHost host_a, host_b;
  auto a = timer_machine(host_a);
  auto b = timer_machine(host_b);
  for (int32_t round = 0; round < 30; ++round) {
    for (int64_t count : {1, 2, 3, 7, 50, 333}) {
      const StepsRun run = run_steps(*a, count, INT64_MAX);
      int64_t cycles = 0;
      for (int64_t i = 0; i < count; ++i) cycles += run_one_instruction(*b);
      ASSERT_EQ(run.instructions, count);
      ASSERT_EQ(run.cycles, cycles);
      ASSERT_EQ(a->cpu.pc, b->cpu.pc);
      ASSERT_EQ(a->cpu.st, b->cpu.st);
      ASSERT_EQ(0, std::memcmp(a->cpu.registers, b->cpu.registers, sizeof a->cpu.registers));
      ASSERT_EQ(a->clock.timer_count, b->clock.timer_count);
      ASSERT_EQ(a->clock.scanline_cycles, b->clock.scanline_cycles);
      ASSERT_EQ(a->peripheral.ports[IOCNT0], b->peripheral.ports[IOCNT0]);
    }
  }
  EXPECT_GT(a->cpu.registers[30], 0);  // INT2 was taken
}

}  // namespace
}  // namespace vantor
