// Placeholder bodies until the memory map, ports and models land.
#include "machine/memory_bus.h"
#include "machine/models.h"
#include "machine/peripheral_file.h"
#include "machine/reset.h"

namespace vantor {
namespace {
uint8_t stub_read(Machine& m, uint16_t address) { return 0; }
void stub_write(Machine& m, uint16_t address, uint8_t value) {}
}  // namespace
// Only the two handlers are given, so the window functions stay null and every CPU access goes
// through read_byte or write_byte.
MemoryBus base_memory_bus() { return MemoryBus{stub_read, stub_write}; }
MemoryBus extended_memory_bus() { return MemoryBus{stub_read, stub_write}; }
void recompute_page(Machine& m) {}
uint8_t port_read(Machine& m, uint8_t port) { return 0; }
void port_write(Machine& m, uint8_t port, uint8_t value) {}
// Leaves both handlers non-null whatever machine_model holds, so memory_bus_installed is true
// afterwards.
void select_model(Machine& m) { m.bus = base_memory_bus(); }
// Reports success and leaves error untouched, as for a directory holding no image files.
bool load_rom_images(Machine& m, const std::string& rom_dir, std::string& error) { return true; }
void reset_machine(Machine& m) {}
void apply_defaults(Machine& m) {}
}  // namespace vantor
