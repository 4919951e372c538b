// The effects the opcode table gives each opcode, checked against what its
// handler does: every opcode is run from many starting states on a bus
// that logs every access, through both operand sources, and what it did is
// compared with what the table says it may do.  An effect seen but not in
// the table would let the run loop miss a change (a port written by an
// opcode not marked so, say); an effect in the table never seen is a
// wrong entry too.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/opcode_table.h"
#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

constexpr uint16_t CODE = 0x4000;

// The fetch window of the second operand source: the page the code is in.
// Everything else, the data an instruction reaches included, is read
// through the logged bus.
ReadWindow code_page(Machine&, uint16_t address) {
  if ((address & 0xFF00) != CODE) return ReadWindow{};
  return ReadWindow{CpuRig::current()->memory.data() + CODE, CODE, 0x100};
}

// One starting state.  The operand bytes name registers, immediates, ports
// and addresses; the registers hold pairs pointing into the peripheral
// file and into RAM, so memory operands land on both.
struct Start {
  uint8_t operands[3];
  int32_t st;
  int32_t sp;
  uint8_t fill;  // every register and port
};

const Start STARTS[] = {
    {{0x01, 0x24, 0x05}, 0x00, 0x10, 0x00}, {{0x01, 0x24, 0x05}, 0xF0, 0x10, 0xFF},
    {{0x03, 0x00, 0xFE}, 0x00, 0x20, 0x81}, {{0x03, 0x00, 0xFE}, 0xF0, 0x20, 0x01},
    {{0x52, 0x07, 0x10}, 0x00, 0x30, 0x7E}, {{0x52, 0x07, 0x10}, 0x10, 0x7F, 0x40},
    {{0xFF, 0xFF, 0x03}, 0x80, 0x05, 0x13}, {{0x00, 0x00, 0x00}, 0x40, 0x00, 0x00},
    {{0x81, 0x30, 0x7F}, 0x20, 0x41, 0x24}, {{0x0F, 0x05, 0x05}, 0x10, 0x08, 0x80},
};

// What one run of an instruction did.
Effects observe(int32_t opcode, const Start& start, bool in_window) {
  CpuRig rig;
  Machine& m = rig.m;
  if (in_window) m.bus.read_window = code_page;
  std::memset(m.cpu.registers, start.fill, sizeof m.cpu.registers);
  // B and the ports differ from A, so the bit tests find bits set and
  // clear between them.
  m.cpu.registers[1] = static_cast<uint8_t>(start.fill ^ 0x5A);
  std::memset(m.peripheral.ports, start.fill ^ 0x33, sizeof m.peripheral.ports);
  // Pairs: R2:R3 = 0x0124 (a port), R4:R5 = 0x2345 (RAM).
  m.cpu.registers[2] = 0x01;
  m.cpu.registers[3] = 0x24;
  m.cpu.registers[4] = 0x23;
  m.cpu.registers[5] = 0x45;
  // The stack holds a return address, then an st below it, for the
  // returns and POP ST: with I clear, popping either byte sets it (0x34,
  // 0xF0); with I set, clears it (0x24, 0x00).
  const int32_t sp_reg = start.sp & 0x7F;
  m.cpu.registers[sp_reg] = (start.st & ST_I) ? 0x24 : 0x34;
  m.cpu.registers[(sp_reg - 1) & 0x7F] = 0x12;
  m.cpu.registers[(sp_reg - 2) & 0x7F] = (start.st & ST_I) ? 0x00 : 0xF0;
  m.cpu.st = start.st;
  m.cpu.sp = start.sp;
  const int32_t length = instruction_length(opcode_table()[opcode]);
  std::vector<uint8_t> code = {static_cast<uint8_t>(opcode)};
  code.insert(code.end(), start.operands, start.operands + length - 1);
  rig.load(CODE, code);

  const auto video_before = std::make_unique<VideoProcessor>(m.video);
  rig.step();

  Effects seen = 0;
  for (const BusAccess& a : rig.log) {
    const bool own_byte = a.address >= CODE && a.address < CODE + length && a.kind == 'r';
    if (own_byte) continue;
    const bool port = a.address >= 0x0100 && a.address <= 0x01FF;
    if (a.kind == 'r') seen |= port ? READS_PORT : READS_MEMORY;
    if (a.kind == 'w') seen |= port ? WRITES_PORT : WRITES_MEMORY;
  }
  if (m.cpu.sp != start.sp) seen |= STACK;
  if (!(start.st & ST_I) && (m.cpu.st & ST_I)) seen |= ENABLES_INTERRUPTS;
  if ((start.st & ST_I) && !(m.cpu.st & ST_I)) seen |= DISABLES_INTERRUPTS;
  if (m.cpu.pc != static_cast<uint16_t>(CODE + length)) seen |= CONTROL;
  if (std::memcmp(video_before.get(), &m.video, sizeof m.video) != 0) seen |= VIDEO_MEMORY;
  return seen;
}

std::string names(Effects effects) {
  static const std::pair<Effects, const char*> all[] = {
      {READS_PORT, "reads port"},         {WRITES_PORT, "writes port"},
      {READS_MEMORY, "reads memory"},     {WRITES_MEMORY, "writes memory"},
      {ENABLES_INTERRUPTS, "sets I"},     {DISABLES_INTERRUPTS, "clears I"},
      {VIDEO_MEMORY, "video memory"},     {STACK, "stack"},
      {CONTROL, "control transfer"},
  };
  std::string text;
  for (const auto& [bit, name] : all) {
    if (effects & bit) text += std::string(text.empty() ? "" : ", ") + name;
  }
  return text.empty() ? "nothing" : text;
}

TEST(OpcodeEffects, EveryOpcodeDoesWhatItsTableEntrySaysAndNothingMore) {
  for (int32_t opcode = 0; opcode < 256; ++opcode) {
    const OpcodeInfo& info = opcode_table()[opcode];
    Effects declared = info.effects;
    // A memory operand's address may lie in the peripheral file, and STA
    // then writes a port: both show as port accesses on the bus.
    if (declared & READS_MEMORY) declared |= READS_PORT;
    if (declared & WRITES_MEMORY) declared |= WRITES_PORT;
    Effects seen_anywhere = 0;
    for (const bool in_window : {false, true}) {
      for (const Start& start : STARTS) {
        const Effects seen = observe(opcode, start, in_window);
        seen_anywhere |= seen;
        EXPECT_EQ(seen & ~declared, 0)
            << "opcode " << std::hex << opcode << " (" << (info.mnemonic ? info.mnemonic : "-")
            << ") " << (in_window ? "in the window" : "through the bus") << ": did "
            << names(seen & ~declared) << " without its table entry saying so";
      }
    }
    EXPECT_EQ(info.effects & ~seen_anywhere, 0)
        << "opcode " << std::hex << opcode << " (" << (info.mnemonic ? info.mnemonic : "-")
        << "): its table entry says " << names(info.effects & ~seen_anywhere)
        << ", never seen";
  }
}

}  // namespace
}  // namespace vantor::test
