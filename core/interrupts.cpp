// The three maskable interrupts behind IOCNT0 (port P0), and CPU reset.
#include <cstring>

#include "core/cpu.h"
#include "core/cpu_internal.h"
#include "machine/ports.h"

namespace vantor {

namespace {

constexpr uint16_t INT1_VECTOR = 0xFFFC;
constexpr uint16_t INT2_VECTOR = 0xFFFA;
constexpr uint16_t INT3_VECTOR = 0xFFF8;
constexpr uint16_t RESET_VECTOR = 0xFFFE;

}  // namespace

bool check_interrupts(Machine& m) {
  CpuState& cpu = m.cpu;
  if ((cpu.st & ST_I) == 0) return false;
  uint8_t& p0 = m.peripheral.ports[IOCNT0];
  uint16_t vector;
  // Highest priority first; the flag of the source taken is cleared, the
  // others stay pending.
  if ((p0 & (INT1_ENABLE | INT1_FLAG)) == (INT1_ENABLE | INT1_FLAG)) {
    p0 &= static_cast<uint8_t>(~INT1_FLAG);
    vector = INT1_VECTOR;
  } else if ((p0 & (INT2_ENABLE | INT2_FLAG)) == (INT2_ENABLE | INT2_FLAG)) {
    p0 &= static_cast<uint8_t>(~INT2_FLAG);
    vector = INT2_VECTOR;
  } else if ((p0 & (INT3_ENABLE | INT3_FLAG)) == (INT3_ENABLE | INT3_FLAG)) {
    p0 &= static_cast<uint8_t>(~INT3_FLAG);
    vector = INT3_VECTOR;
  } else {
    return false;
  }
  // st, then the return address; while idling pc still points at the IDLE
  // opcode, which the return steps over.
  push_byte(cpu, static_cast<uint8_t>(cpu.st));
  push_pc(cpu, cpu.pc);
  cpu.st = 0;
  cpu.pc = read_vector(m, vector);
  return true;
}

// Enables and bits 6-7 take the written value; a flag is cleared by writing
// 1 to it and is otherwise kept, so the CPU can never raise one.
void p0_write(Machine& m, uint8_t value) {
  uint8_t& p0 = m.peripheral.ports[IOCNT0];
  const int32_t kept_flags = p0 & INTERRUPT_FLAGS;
  const int32_t written = value & static_cast<uint8_t>(~INTERRUPT_FLAGS);
  p0 = static_cast<uint8_t>((kept_flags | written) & ~(value & INTERRUPT_FLAGS));
}

uint8_t p0_read(Machine& m) { return m.peripheral.ports[IOCNT0]; }

void reset_cpu(Machine& m) {
  CpuState& cpu = m.cpu;
  std::memset(cpu.registers, 0, sizeof cpu.registers);
  // The port image is cleared directly; no port handler runs.
  std::memset(m.peripheral.ports, 0, sizeof m.peripheral.ports);
  cpu.st = 0;
  cpu.sp = 1;
  cpu.pc = read_vector(m, RESET_VECTOR);
}

}  // namespace vantor
