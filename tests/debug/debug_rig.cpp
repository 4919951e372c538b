/*
 * Turns a piece of assembly into a running machine and drives it buffer by buffer until the
 * debugger stops it. One assembly result serves twice: its symbols answer at(), and its segments
 * become the 2 KB ROM image from >F800 to >FFFF, with >FF in the gaps. The samples produced on the
 * way are thrown away.
 */
#include "tests/debug/debug_rig.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/run_loop.h"
#include "host/headless/start_up.h"
#include "machine/rom_files.h"
#include "snapshot/snapshot.h"
#include "tools/asm/assembler.h"
#include "tools/asm/images.h"
#include "tools/asm/listing.h"

namespace vantor::test {

DebugRig::DebugRig(const std::string& source) {
  m.host = &host;
  host.machine = &m;
  const tms7::AssemblyResult program =
      tms7::assemble({"fixture.asm", source}, tms7::file_include_resolver({}));
  EXPECT_TRUE(program.ok()) << (program.errors.empty() ? "" : program.errors[0].message);
  std::string error;
  EXPECT_TRUE(symbols.load_text(tms7::format_symbols(program), "fixture", error)) << error;
  // Any cartridge will do: loading it resets the machine into the ROM.
  const std::vector<uint8_t> cartridge(16, 0);
  EXPECT_TRUE(start_machine(m, cartridge.data(), cartridge.size(), "", error)) << error;
  const std::vector<uint8_t> rom = tms7::build_image(program.segments, {0xF800, 2048}, 0xFF);
  EXPECT_TRUE(install_rom_image(m, RomSlot::model0_internal, rom, error)) << error;
  // Loaded a second time because the first start came before the program was installed; this reset
  // takes its vector from the new ROM.
  load_snapshot(m, cartridge.data(), cartridge.size());
}

uint16_t DebugRig::at(const std::string& label) const {
  const std::optional<debug::SymbolValue> symbol = symbols.find(label);
  EXPECT_TRUE(symbol.has_value()) << label;
  return symbol ? static_cast<uint16_t>(symbol->value) : 0;
}

bool DebugRig::run_to_stop(int buffers) {
  uint8_t samples[1024];
  // Tested before the first buffer too, so a machine already stopped runs nothing and gives true.
  for (int i = 0; i < buffers && !debugger.stopped(); ++i) {
    run_samples(m, cycles_per_sample(m.config.frequency), samples, 1024);
  }
  return debugger.stopped();
}

}  // namespace vantor::test
