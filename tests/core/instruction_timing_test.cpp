// Every opcode against the opcode table: each implemented one is assembled
// from its table entry and run from several machine states, so that every
// jump is seen both taken and not taken; each must fetch exactly its
// length in bytes and take exactly its cycles.  The unimplemented opcodes
// must skip one byte and change nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string_view>

#include "core/opcode_table.h"
#include "tests/core/cpu_rig.h"

namespace vantor::test {
namespace {

constexpr uint16_t START = 0x1000;
constexpr uint8_t OFFSET = 0x10;
// Operand bytes in order: register 2 or %2, then register 0 (A) or port 0,
// then register 2.  @nnnn forms address 0x0200.
constexpr uint8_t OPERAND_BYTES[3] = {0x02, 0x00, 0x02};

struct State {
  const char* name;
  uint8_t a, b, other_registers, ports;
  int32_t st;
};

// Between them these make every condition both true and false: BTJZ needs
// a source bit that its destination lacks in every form, BTJZP a port of 0,
// DJNZ a counter of 1.
constexpr State states[] = {
    {"all zero", 0x00, 0x00, 0x00, 0x00, 0},
    {"all ones", 0xFF, 0xFF, 0xFF, 0xFF, ST_C | ST_N | ST_Z},
    {"source bits missing in the destination", 0x00, 0x04, 0xFF, 0x00, 0},
    {"registers set, ports clear", 0xFF, 0xFF, 0xFF, 0x00, 0},
    {"counters at one", 0x01, 0x01, 0x01, 0x01, 0},
};

// These leave pc somewhere other than after their operands.
bool transfers_control(std::string_view mnemonic) {
  return mnemonic == "BR" || mnemonic == "CALL" || mnemonic == "TRAP" || mnemonic == "RETS" ||
         mnemonic == "RETI" || mnemonic == "IDLE";
}

TEST(InstructionTiming, EveryOpcodeMatchesItsTableEntry) {
  CpuRig rig;
  CpuState& cpu = rig.m.cpu;
  for (int32_t opcode = 0; opcode < 256; ++opcode) {
    const OpcodeInfo& info = opcode_table()[opcode];
    if (info.mnemonic == nullptr) continue;
    SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << opcode << " " << info.mnemonic);
    const int32_t length = instruction_length(info);
    std::vector<uint8_t> code = {static_cast<uint8_t>(opcode)};
    for (int32_t i = 0; i < operand_byte_count(info.operands); ++i) code.push_back(OPERAND_BYTES[i]);
    if (info.relative) code.push_back(OFFSET);
    ASSERT_EQ(static_cast<int32_t>(code.size()), length);

    std::set<bool> outcomes;
    for (const State& s : states) {
      SCOPED_TRACE(s.name);
      std::fill(rig.memory.begin(), rig.memory.end(), 0);
      std::memset(cpu.registers, s.other_registers, sizeof cpu.registers);
      std::memset(rig.m.peripheral.ports, s.ports, sizeof rig.m.peripheral.ports);
      cpu.registers[0] = s.a;
      cpu.registers[1] = s.b;
      cpu.st = s.st;
      cpu.sp = 1;
      rig.log.clear();
      rig.load(START, code);

      const int32_t cycles = rig.step();

      int32_t fetched = 0;
      for (const BusAccess& a : rig.accesses_between(START, START + 7)) {
        EXPECT_EQ(a.kind, 'r');
        ++fetched;
      }
      EXPECT_EQ(fetched, length);
      const uint16_t next = static_cast<uint16_t>(START + length);
      const bool taken = info.relative && cpu.pc == next + OFFSET;
      if (!transfers_control(info.mnemonic)) {
        EXPECT_TRUE(cpu.pc == next || taken) << cpu.pc;
      }
      EXPECT_EQ(cycles, info.cycles + (taken ? info.taken_extra : 0));
      outcomes.insert(taken);
    }
    if (info.relative && info.taken_extra != 0) {
      EXPECT_EQ(outcomes.size(), 2u) << "seen only " << (*outcomes.begin() ? "taken" : "not taken");
    }
  }
}

TEST(InstructionTiming, UnimplementedOpcodesSkipOneByteAndChangeNothing) {
  for (int32_t opcode = 0; opcode < 256; ++opcode) {
    if (opcode_table()[opcode].mnemonic != nullptr) continue;
    SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << opcode);
    CpuRig rig;
    CpuState& cpu = rig.m.cpu;
    for (int32_t i = 0; i < 128; ++i) cpu.registers[i] = static_cast<uint8_t>(i * 7 + 3);
    for (int32_t i = 0; i < 256; ++i) rig.m.peripheral.ports[i] = static_cast<uint8_t>(i * 5 + 1);
    cpu.st = 0xA5;
    cpu.sp = 0x40;
    rig.load(START, {static_cast<uint8_t>(opcode), 0x22, 0x33});
    const CpuState before = cpu;
    const PeripheralFile ports_before = rig.m.peripheral;
    const MachineClock clock_before = rig.m.clock;

    EXPECT_EQ(rig.step(), -opcode);
    EXPECT_EQ(cpu.pc, START + 1);
    EXPECT_EQ(cpu.st, before.st);
    EXPECT_EQ(cpu.sp, before.sp);
    EXPECT_EQ(std::memcmp(cpu.registers, before.registers, sizeof cpu.registers), 0);
    EXPECT_EQ(std::memcmp(&rig.m.peripheral, &ports_before, sizeof ports_before), 0);
    EXPECT_EQ(std::memcmp(&rig.m.clock, &clock_before, sizeof clock_before), 0);
    EXPECT_EQ(rig.log, (std::vector<BusAccess>{{'r', START, static_cast<uint8_t>(opcode)}}));
  }
}

}  // namespace
}  // namespace vantor::test
