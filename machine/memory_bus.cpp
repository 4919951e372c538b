// Address decoding of both bus variants.  One template carries the decoding
// the variants share; the few ranges where model 0 differs are chosen with
// `if constexpr`, so each installed handler is its own straight chain of
// range tests in address order, with no model check on an access.
#include "machine/memory_bus.h"

#include "machine/peripheral_file.h"

namespace vantor {
namespace {

// The RAM buffer behind a bank of the banked window 0x0200-0x7FFF.  Banks 2
// and 3 are system ROM and have none.  A buffer is indexed by the address
// itself, so its bytes 0x0000-0x01FF are never seen.
uint8_t* bank_ram(Machine& m, int32_t bank) {
  switch (bank) {
    case 0: return m.memory.ram_bank0;
    case 1: return m.memory.ram_bank1;
    case 4: return m.memory.ram_bank4;
    case 5: return m.memory.ram_bank5;
    case 6: return m.memory.ram_bank6;
    case 7: return m.memory.ram_bank7;
    default: return nullptr;
  }
}

template <bool Extended>
uint8_t banked_read(Machine& m, uint16_t address) {
  const int32_t bank = m.memory.page & PAGE_BANK;
  if (bank == 2 || bank == 3) {
    if constexpr (Extended) {
      // Bank 2 shows system ROM offsets 0x0200-0x7FFF, bank 3 0x8200-0xFFFF.
      const uint8_t* rom = m.roms.system_rom;
      return rom != nullptr ? rom[(bank == 3 ? 0x8000 : 0) + address] : 0;
    }
    return 0;
  }
  if constexpr (!Extended) {
    if (bank == 0) return 0;  // model 0 has no bank 0
  }
  return bank_ram(m, bank)[address];
}

template <bool Extended>
void banked_write(Machine& m, uint16_t address, uint8_t value) {
  const int32_t bank = m.memory.page & PAGE_BANK;
  if (bank == 2 || bank == 3) return;  // system ROM
  if constexpr (!Extended) {
    if (bank == 0) return;
  }
  if (bank >= 4 && m.config.bank_write_enable == 0) return;  // protected banks
  bank_ram(m, bank)[address] = value;
}

// The memory-extension RAM byte behind an address of 0x8000-0xBFFF, or
// nullptr when no extension is fitted.  The lower half of ram_bank0's upper
// 32 KB is mapped only with cramsize set and bank 0 selected.
uint8_t* extension_ram(Machine& m, uint16_t address) {
  if (m.config.memory_extension == 0) return nullptr;
  if (m.config.cramsize != 0 && (m.memory.page & PAGE_BANK) == 0) {
    return &m.memory.ram_bank0[address];
  }
  return &m.memory.ram_bank0[address + 0x4000];
}

uint8_t extension_ram_read(Machine& m, uint16_t address) {
  const uint8_t* byte = extension_ram(m, address);
  return byte != nullptr ? *byte : 0;
}

void extension_ram_write(Machine& m, uint16_t address, uint8_t value) {
  uint8_t* byte = extension_ram(m, address);
  if (byte != nullptr) *byte = value;
}

// 0xD000-0xEFFF while page bit 4 is set; cramsize chooses the image.
uint8_t extension_rom_read(const Machine& m, uint16_t address) {
  if (m.config.memory_extension == 0) return 0;
  const uint8_t* rom = m.config.cramsize != 0 ? m.roms.extension_rom_a : m.roms.extension_rom_b;
  return rom[(address - 0xD000) & 0x1FFF];
}

uint8_t disk_rom_read(const Machine& m, int32_t offset) {
  return disk_drive_present(m) ? m.roms.disk_rom[offset] : 0;
}

uint8_t internal_rom_read(const Machine& m, int32_t offset) {
  const uint8_t* rom = m.roms.internal_rom;
  return rom != nullptr ? rom[offset] : 0;
}

template <bool Extended>
uint8_t bus_read(Machine& m, uint16_t address) {
  if (address < 0x0080) return m.cpu.registers[address];
  if (address < 0x0100) return 0;
  if (address < 0x0200) return port_read(m, static_cast<uint8_t>(address));
  if (address < 0x8000) return banked_read<Extended>(m, address);
  if (address < 0xA000) {
    if (m.memory.page & PAGE_EXTENSION_WINDOW) return extension_ram_read(m, address);
    return disk_rom_read(m, address - 0x8000);
  }
  if (address < 0xC000) {
    // Model 0 reads the extension RAM here whatever page bit 3 says.
    if (!Extended || (m.memory.page & PAGE_EXTENSION_WINDOW)) {
      return extension_ram_read(m, address);
    }
    return 0;
  }
  if (address < 0xC800) return m.memory.ram_c000[address - 0xC000];
  if (address < 0xD000) return disk_rom_read(m, address - 0xC000);  // same bytes as 0x8800-0x8FFF
  if (address < 0xF000) {
    if (m.memory.page & PAGE_EXTENSION_ROM) return extension_rom_read(m, address);
    return m.memory.ram_d000[address - 0xD000];
  }
  if constexpr (Extended) {
    return internal_rom_read(m, address - 0xF000);
  } else {
    if (address < 0xF800) return 0xFF;  // nothing fitted below the 2 KB internal ROM
    return internal_rom_read(m, address - 0xF800);
  }
}

template <bool Extended>
void bus_write(Machine& m, uint16_t address, uint8_t value) {
  if (address < 0x0080) {
    m.cpu.registers[address] = value;
  } else if (address < 0x0100) {
    // nothing here
  } else if (address < 0x0200) {
    port_write(m, static_cast<uint8_t>(address), value);
  } else if (address < 0x8000) {
    banked_write<Extended>(m, address, value);
  } else if (address < 0xC000) {
    // Only the memory-extension window takes writes; the disk ROM does not.
    if (m.memory.page & PAGE_EXTENSION_WINDOW) extension_ram_write(m, address, value);
  } else if (address < 0xC800) {
    m.memory.ram_c000[address - 0xC000] = value;
  } else if (address < 0xD000) {
    // disk ROM
  } else if (address < 0xF000) {
    if (!(m.memory.page & PAGE_EXTENSION_ROM)) m.memory.ram_d000[address - 0xD000] = value;
  }
  // 0xF000-0xFFFF: internal ROM, never written.
}

}  // namespace

MemoryBus base_memory_bus() { return MemoryBus{bus_read<false>, bus_write<false>, false}; }
MemoryBus extended_memory_bus() { return MemoryBus{bus_read<true>, bus_write<true>, true}; }

}  // namespace vantor
