// CPU and run-loop speed: a CPU-bound loop of register, memory, port, stack
// and jump instructions, with timer 1 interrupting, driven a buffer of
// samples at a time as the speaker stream drives it (run_samples).  Prints
// emulated seconds per wall-clock second (2,425,500 cycles are one emulated
// second at the default clock) and nanoseconds per instruction.  A second
// loop of NOPs shows the fixed cost every instruction pays: the opcode
// fetch, the dispatch and the run loop's bookkeeping.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"

namespace {

using namespace vantor;

constexpr int32_t CYCLES_PER_SAMPLE = 55;
constexpr double CYCLES_PER_EMULATED_SECOND = 2425500.0;
constexpr int32_t SAMPLES_PER_SECOND = 44100;
// The stream's buffers hold 1,024 samples; 1,050 makes whole emulated seconds.
constexpr int32_t BUFFER_SAMPLES = 1050;
constexpr int32_t EMULATED_SECONDS = 10;
constexpr int32_t ROUNDS = 9;

class NullHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat&, AudioDoneCallback, void*, int32_t& result) override {
    result = 1;
    return nullptr;
  }
  void show_message(bool, const std::string&, const std::string&) override {}
  void present_frame(const uint8_t*, int32_t&, int32_t&) override {}
  void size_window(int32_t, int32_t) override {}
  std::string start_directory() override { return "./"; }
};

// Registers at 0x0000-0x007F, the port image at 0x0100-0x01FF, and one flat
// 64 KB RAM (bank 0's buffer) everywhere else.
uint8_t& location(Machine& m, uint16_t address) {
  if (address < 0x0080) return m.cpu.registers[address];
  if (address >= 0x0100 && address < 0x0200) return m.peripheral.ports[address - 0x0100];
  return m.memory.ram_bank0[address];
}
// Aligned like the CPU's handlers: on some hosts an unaligned bus handler
// costs a third of the speed.
[[gnu::aligned(64)]] uint8_t flat_read(Machine& m, uint16_t address) {
  return location(m, address);
}
[[gnu::aligned(64)]] void flat_write(Machine& m, uint16_t address, uint8_t value) {
  location(m, address) = value;
}

// The same map as plain bytes for the instruction fetch: all but the port
// image.
ReadWindow flat_window(Machine& m, uint16_t address) {
  if (address < 0x0080) return ReadWindow{m.cpu.registers, 0x0000, 0x0080};
  if (address < 0x0100) return ReadWindow{m.memory.ram_bank0 + 0x0080, 0x0080, 0x0080};
  if (address < 0x0200) return ReadWindow{};
  return ReadWindow{m.memory.ram_bank0 + 0x0200, 0x0200, 0x10000 - 0x0200};
}

// And for the data writes: all but the port image.
WriteWindow flat_write_window(Machine& m, uint16_t address) {
  if (address < 0x0080) return WriteWindow{m.cpu.registers, 0x0000, 0x0080};
  if (address < 0x0100) return WriteWindow{m.memory.ram_bank0 + 0x0080, 0x0080, 0x0080};
  if (address < 0x0200) return WriteWindow{};
  return WriteWindow{m.memory.ram_bank0 + 0x0200, 0x0200, 0x10000 - 0x0200};
}

void load(Machine& m, uint16_t address, const std::vector<uint8_t>& code) {
  for (size_t i = 0; i < code.size(); ++i) m.memory.ram_bank0[address + i] = code[i];
}

enum class Program { mixed, nops };

void set_up(Machine& m, Host& host, Program program) {
  m.host = &host;
  m.bus = MemoryBus{flat_read, flat_write, false, flat_window, flat_write_window};
  if (program == Program::nops) {
    load(m, 0x8000, std::vector<uint8_t>(254, 0x00));
    load(m, 0x80FE, {0xE0, 0x80});  // JMP back to 0x8000
  } else {
    load(m, 0x8000, {
        0x05,              // 8000 EINT
        0xA2, 0x04, 0x00,  // 8001 MOVP %04,P0      INT2 (timer) enabled
        0x52, 0x00,        // 8004 MOV %0,B
        0x77, 0x00, 0x03,  // 8006 MOV %0,R3
        0x12, 0x04,        // 8009 loop: MOV R4,A
        0x28, 0x03,        // 800B ADD %3,A
        0xD0, 0x04,        // 800D MOV A,R4
        0xAB, 0x20, 0x00,  // 800F STA @2000(B)
        0x8A, 0x20, 0x40,  // 8012 LDA @2040
        0x45, 0x04, 0x05,  // 8015 XOR R4,R5
        0x82, 0x06,        // 8018 MOVP A,P6
        0x2D, 0x40,        // 801A CMP %40,A
        0xE2, 0x01,        // 801C JZ +1
        0xC3,              // 801E INC B
        0xDB, 0x05,        // 801F DECD R5
        0x8E, 0x90, 0x00,  // 8021 CALL @9000
        0xDA, 0x03, 0xE2,  // 8024 DJNZ R3,loop
        0xE0, 0xE0,        // 8027 JMP loop
    });
  }
  load(m, 0x9000, {0x0A});  // RETS
  load(m, 0xA000, {0x0B});  // RETI
  load(m, 0xFFFA, {0xA0, 0x00});
  load(m, 0xFFFE, {0x80, 0x00});
  reset_cpu(m);
  m.clock = MachineClock{};
  timer_write_p2(m, 0xFF);
  timer_write_p3(m, 0x80 | 0x1F);
}

// Instructions per cycle of this program, counted one instruction at a time.
double instructions_per_cycle(Host& host, Program program) {
  auto m = std::make_unique<Machine>();
  set_up(*m, host, program);
  int64_t cycles = 0, instructions = 0;
  while (cycles < 20'000'000) {
    int32_t c = execute_instruction(*m);
    if (c < 0) c = UNIMPLEMENTED_OPCODE_CYCLES;
    if (check_interrupts(*m)) c += INTERRUPT_CYCLES;
    cycles += c;
    ++instructions;
  }
  return static_cast<double>(instructions) / static_cast<double>(cycles);
}

struct Figures {
  double real_time_ratio;
  double ns_per_instruction;
  double cycles_per_instruction;
};

Figures measure(Host& host, Program program) {
  const double ipc = instructions_per_cycle(host, program);
  double best_seconds = 1e30;
  int64_t cycles_run = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    auto m = std::make_unique<Machine>();
    set_up(*m, host, program);
    volatile uint8_t sink = 0;
    uint8_t buffer[BUFFER_SAMPLES];
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < EMULATED_SECONDS * SAMPLES_PER_SECOND / BUFFER_SAMPLES; ++b) {
      run_samples(*m, CYCLES_PER_SAMPLE, buffer, BUFFER_SAMPLES);
      sink = sink + buffer[BUFFER_SAMPLES - 1];
    }
    const auto stop = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop - start).count();
    cycles_run = static_cast<int64_t>(EMULATED_SECONDS) * SAMPLES_PER_SECOND * CYCLES_PER_SAMPLE +
                 m->speaker.cycle_surplus;
    if (seconds < best_seconds) best_seconds = seconds;
  }
  const double emulated_seconds = static_cast<double>(cycles_run) / CYCLES_PER_EMULATED_SECOND;
  const double instructions = static_cast<double>(cycles_run) * ipc;
  return Figures{emulated_seconds / best_seconds, best_seconds * 1e9 / instructions, 1.0 / ipc};
}

}  // namespace

int main() {
  NullHost host;
  const Figures mixed = measure(host, Program::mixed);
  const Figures nops = measure(host, Program::nops);
  std::printf("cpu: %.1f x real time (emulated seconds per wall-clock second, best of %d)\n",
              mixed.real_time_ratio, ROUNDS);
  std::printf("cpu: %.2f ns per instruction (%.2f cycles per instruction)\n",
              mixed.ns_per_instruction, mixed.cycles_per_instruction);
  std::printf("cpu: NOP loop %.2f ns per instruction, %.1f x real time (fixed cost per instruction)\n",
              nops.ns_per_instruction, nops.real_time_ratio);
  return 0;
}
