#include "host/headless/instruction_trace.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "machine/memory_bus.h"
#include "tools/asm/disassembler.h"

namespace vantor {

namespace {

// The byte at an address, as the trace shows it.  The peripheral file is
// read from its stored image: reading a device port through the bus has
// effects, and the instruction's own fetch will read it anyway.
uint8_t peek(Machine& m, uint16_t address) {
  if (address >= 0x0100 && address <= 0x01FF) return m.peripheral.ports[address - 0x0100];
  return read_byte(m, address);
}

// The instruction as the disassembler writes it, jump targets absolute.
std::string disassemble_one(const uint8_t* bytes, int32_t length, uint16_t pc) {
  // The disassembler stops at the top of the address space; an instruction
  // that wraps round is shown as far as it goes there.
  const size_t size = std::min<size_t>(static_cast<size_t>(length), 0x10000 - size_t{pc});
  const std::vector<tms7::DisassembledLine> lines = tms7::disassemble({bytes, size}, pc);
  if (lines.empty()) return {};
  const tms7::DisassembledLine& line = lines.front();
  return line.operands.empty() ? line.mnemonic : line.mnemonic + " " + line.operands;
}

void write_state(std::FILE* file, const Machine& m) {
  std::fprintf(file, "A=%02X B=%02X sp=%02X st=%02X\n", m.cpu.registers[0], m.cpu.registers[1],
               static_cast<unsigned>(m.cpu.sp), static_cast<unsigned>(m.cpu.st));
}

}  // namespace

void InstructionTrace::instruction_starts(Machine& m) {
  pc_ = m.cpu.pc;
  bytes_[0] = peek(m, pc_);
  length_ = instruction_length(opcode_table()[bytes_[0]]);
  for (int32_t i = 1; i < length_; ++i) bytes_[i] = peek(m, static_cast<uint16_t>(pc_ + i));
}

void InstructionTrace::instruction_done(const Machine& m) {
  std::fprintf(file_, "%04X  ", pc_);
  for (int32_t i = 0; i < MAX_INSTRUCTION_LENGTH; ++i) {
    if (i < length_) {
      std::fprintf(file_, "%02X ", bytes_[i]);
    } else {
      std::fputs("   ", file_);
    }
  }
  std::fprintf(file_, " %-22s ", disassemble_one(bytes_, length_, pc_).c_str());
  write_state(file_, m);
}

// The new pc, under the address column; the state lines up with the
// instruction lines'.
void InstructionTrace::interrupt_taken(const Machine& m) {
  std::fprintf(file_, "%04X  %-35s ", m.cpu.pc, "interrupt");
  write_state(file_, m);
}

}  // namespace vantor
