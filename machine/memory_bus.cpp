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

// Where a read of an address lands.  Every range but the peripheral file
// reads as plain bytes without side effects: a run of bytes in a buffer
// (data points at the byte of address `first`, for `size` addresses), or
// one constant byte (data null, the byte is fill).  The bus read and the
// CPU's fetch window (read_window) both come from this one decoding.
struct ReadLocation {
  const uint8_t* data;
  uint32_t first;
  uint32_t size;
  uint8_t fill;
};

constexpr ReadLocation bytes_at(const uint8_t* data, uint32_t first, uint32_t size) {
  return ReadLocation{data, first, size, 0};
}
constexpr ReadLocation constant(uint8_t fill) { return ReadLocation{nullptr, 0, 0, fill}; }

// A ROM image that may not have been supplied reads 0 where it is missing.
constexpr ReadLocation rom_at(const uint8_t* rom, uint32_t offset, uint32_t first,
                              uint32_t size) {
  return rom != nullptr ? bytes_at(rom + offset, first, size) : constant(0);
}

constexpr uint32_t BANKED_FIRST = 0x0200;
constexpr uint32_t BANKED_SIZE = 0x8000 - BANKED_FIRST;

template <bool Extended>
ReadLocation banked_location(Machine& m) {
  const int32_t bank = m.memory.page & PAGE_BANK;
  if (bank == 2 || bank == 3) {
    if constexpr (Extended) {
      // Bank 2 shows system ROM offsets 0x0200-0x7FFF, bank 3 0x8200-0xFFFF.
      return rom_at(m.roms.system_rom, (bank == 3 ? 0x8000 : 0) + BANKED_FIRST, BANKED_FIRST,
                    BANKED_SIZE);
    }
    return constant(0);
  }
  if constexpr (!Extended) {
    if (bank == 0) return constant(0);  // model 0 has no bank 0
  }
  return bytes_at(bank_ram(m, bank) + BANKED_FIRST, BANKED_FIRST, BANKED_SIZE);
}

// Where a write of an address outside the peripheral file lands: a run of
// RAM stored into as plain bytes, or nowhere (data null).  The bus write
// and the CPU's write window (write_window) both come from this one
// decoding.
constexpr WriteWindow ram_at(uint8_t* data, uint32_t first, uint32_t size) {
  return WriteWindow{data, first, size};
}
constexpr WriteWindow nowhere() { return WriteWindow{}; }

template <bool Extended>
WriteWindow banked_write_location(Machine& m) {
  const int32_t bank = m.memory.page & PAGE_BANK;
  if (bank == 2 || bank == 3) return nowhere();  // system ROM
  if constexpr (!Extended) {
    if (bank == 0) return nowhere();
  }
  if (bank >= 4 && m.config.bank_write_enable == 0) return nowhere();  // protected banks
  return ram_at(bank_ram(m, bank) + BANKED_FIRST, BANKED_FIRST, BANKED_SIZE);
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

// The 8 KB half of the extension window that holds address, 0x8000-0x9FFF
// or 0xA000-0xBFFF.
ReadLocation extension_ram_location(Machine& m, uint16_t address) {
  const uint32_t first = address & 0xE000;
  const uint8_t* byte = extension_ram(m, static_cast<uint16_t>(first));
  return byte != nullptr ? bytes_at(byte, first, 0x2000) : constant(0);
}

// The whole extension window, 0x8000-0xBFFF: its RAM runs on unbroken.
WriteWindow extension_ram_write_location(Machine& m) {
  uint8_t* byte = extension_ram(m, 0x8000);
  return byte != nullptr ? ram_at(byte, 0x8000, 0x4000) : nowhere();
}

// 0xD000-0xEFFF while page bit 4 is set; cramsize chooses the image.  The
// offset is address - 0xD000, which stays within the image's 8 KB.
ReadLocation extension_rom_location(const Machine& m) {
  if (m.config.memory_extension == 0) return constant(0);
  const uint8_t* rom = m.config.cramsize != 0 ? m.roms.extension_rom_a : m.roms.extension_rom_b;
  return bytes_at(rom, 0xD000, 0x2000);
}

ReadLocation disk_rom_location(const Machine& m, uint32_t offset, uint32_t first,
                               uint32_t size) {
  return disk_drive_present(m) ? bytes_at(m.roms.disk_rom + offset, first, size) : constant(0);
}

// Every address but the peripheral file's, in address order.
template <bool Extended>
ReadLocation read_location(Machine& m, uint16_t address) {
  if (address < 0x0080) return bytes_at(m.cpu.registers, 0x0000, 0x0080);
  if (address < 0x0200) return constant(0);  // 0x0100-0x01FF never get here for a read
  if (address < 0x8000) return banked_location<Extended>(m);
  if (address < 0xA000) {
    if (m.memory.page & PAGE_EXTENSION_WINDOW) return extension_ram_location(m, address);
    return disk_rom_location(m, 0x0000, 0x8000, 0x2000);
  }
  if (address < 0xC000) {
    // Model 0 reads the extension RAM here whatever page bit 3 says.
    if (!Extended || (m.memory.page & PAGE_EXTENSION_WINDOW)) {
      return extension_ram_location(m, address);
    }
    return constant(0);
  }
  if (address < 0xC800) return bytes_at(m.memory.ram_c000, 0xC000, 0x0800);
  // The same bytes as 0x8800-0x8FFF.
  if (address < 0xD000) return disk_rom_location(m, 0x0800, 0xC800, 0x0800);
  if (address < 0xF000) {
    if (m.memory.page & PAGE_EXTENSION_ROM) return extension_rom_location(m);
    return bytes_at(m.memory.ram_d000, 0xD000, 0x2000);
  }
  if constexpr (Extended) {
    return rom_at(m.roms.internal_rom, 0, 0xF000, 0x1000);
  } else {
    if (address < 0xF800) return constant(0xFF);  // nothing fitted below the 2 KB internal ROM
    return rom_at(m.roms.internal_rom, 0, 0xF800, 0x0800);
  }
}

template <bool Extended>
uint8_t bus_read(Machine& m, uint16_t address) {
  if (in_peripheral_file(address)) return port_read(m, static_cast<uint8_t>(address));
  const ReadLocation where = read_location<Extended>(m, address);
  return where.data != nullptr ? where.data[address - where.first] : where.fill;
}

// The run of plain bytes around an address; none for the peripheral file,
// whose reads act on devices, or for a range that reads a constant.
template <bool Extended>
ReadWindow read_window(Machine& m, uint16_t address) {
  if (in_peripheral_file(address)) return ReadWindow{};
  const ReadLocation where = read_location<Extended>(m, address);
  if (where.data == nullptr) return ReadWindow{};
  return ReadWindow{where.data, where.first, where.size};
}

// Every address but the peripheral file's, in address order.
template <bool Extended>
WriteWindow write_location(Machine& m, uint16_t address) {
  if (address < 0x0080) return ram_at(m.cpu.registers, 0x0000, 0x0080);
  if (address < 0x0200) return nowhere();  // 0x0080-0x00FF; the ports never get here
  if (address < 0x8000) return banked_write_location<Extended>(m);
  if (address < 0xC000) {
    // Only the memory-extension window takes writes; the disk ROM does not.
    if (m.memory.page & PAGE_EXTENSION_WINDOW) return extension_ram_write_location(m);
    return nowhere();
  }
  if (address < 0xC800) return ram_at(m.memory.ram_c000, 0xC000, 0x0800);
  if (address < 0xD000) return nowhere();  // disk ROM
  if (address < 0xF000) {
    if (m.memory.page & PAGE_EXTENSION_ROM) return nowhere();
    return ram_at(m.memory.ram_d000, 0xD000, 0x2000);
  }
  return nowhere();  // 0xF000-0xFFFF: internal ROM, never written
}

template <bool Extended>
void bus_write(Machine& m, uint16_t address, uint8_t value) {
  if (in_peripheral_file(address)) {
    port_write(m, static_cast<uint8_t>(address), value);
    return;
  }
  const WriteWindow where = write_location<Extended>(m, address);
  if (where.data != nullptr) where.data[address - where.first] = value;
}

// The run of RAM around an address; none for the peripheral file, whose
// writes act on devices, or for a range that drops writes.
template <bool Extended>
WriteWindow write_window(Machine& m, uint16_t address) {
  if (in_peripheral_file(address)) return WriteWindow{};
  return write_location<Extended>(m, address);
}

}  // namespace

MemoryBus base_memory_bus() {
  return MemoryBus{bus_read<false>, bus_write<false>, false, read_window<false>,
                   write_window<false>};
}
MemoryBus extended_memory_bus() {
  return MemoryBus{bus_read<true>, bus_write<true>, true, read_window<true>, write_window<true>};
}

}  // namespace vantor
