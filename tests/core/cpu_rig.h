// A machine on a small bus of its own, so the CPU tests do not depend on
// the real memory map: 0x0000-0x007F are the registers, 0x0100-0x01FF the
// port image (stored bytes, no devices), everything else a flat 64 KB
// array beside the machine.  Every bus access is logged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cpu.h"
#include "core/machine.h"
#include "tests/support/test_host.h"

namespace vantor::test {

struct BusAccess {
  char kind;  // 'r' or 'w'
  uint16_t address;
  uint8_t value;
  bool operator==(const BusAccess&) const = default;
};

struct CpuRig {
  TestHost host;
  std::unique_ptr<Machine> machine = make_machine(host);
  Machine& m = *machine;
  std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
  std::vector<BusAccess> log;

  CpuRig() {
    current() = this;
    m.bus = MemoryBus{bus_read, bus_write};
  }
  ~CpuRig() { current() = nullptr; }
  CpuRig(const CpuRig&) = delete;
  CpuRig& operator=(const CpuRig&) = delete;

  // Places code at address and points pc at it.
  void load(uint16_t address, const std::vector<uint8_t>& code) {
    for (size_t i = 0; i < code.size(); ++i) memory[static_cast<uint16_t>(address + i)] = code[i];
    m.cpu.pc = address;
  }

  void set_vector(uint16_t address, uint16_t target) {
    memory[address] = static_cast<uint8_t>(target >> 8);
    memory[static_cast<uint16_t>(address + 1)] = static_cast<uint8_t>(target);
  }

  int32_t step() { return execute_instruction(m); }

  std::vector<BusAccess> accesses_between(uint16_t first, uint16_t last) const {
    std::vector<BusAccess> found;
    for (const BusAccess& a : log) {
      if (a.address >= first && a.address <= last) found.push_back(a);
    }
    return found;
  }

  // The bus handlers receive only the machine; the rig in use is found here.
  static CpuRig*& current() {
    static CpuRig* rig = nullptr;
    return rig;
  }

  static uint8_t& location(Machine& m, uint16_t address) {
    if (address < 0x0080) return m.cpu.registers[address];
    if (address >= 0x0100 && address < 0x0200) return m.peripheral.ports[address - 0x0100];
    return current()->memory[address];
  }

  static uint8_t bus_read(Machine& m, uint16_t address) {
    const uint8_t value = location(m, address);
    current()->log.push_back(BusAccess{'r', address, value});
    return value;
  }

  static void bus_write(Machine& m, uint16_t address, uint8_t value) {
    location(m, address) = value;
    current()->log.push_back(BusAccess{'w', address, value});
  }
};

constexpr int32_t C = ST_C, N = ST_N, Z = ST_Z, I = ST_I;

}  // namespace vantor::test
