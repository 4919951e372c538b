// The ROM-directory loader (--rom-dir) on a directory of fuzzed files: the
// first byte says which of the eight image names are present, the second
// which of them are the wrong size; the rest fills them.  A good set is
// installed and a machine started on it runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/run_loop.h"
#include "host/headless/headless_host.h"
#include "host/headless/start_up.h"
#include "machine/rom_files.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

constexpr int32_t INSTRUCTIONS_RUN = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint8_t present = data[0];
  const uint8_t wrong_size = data[1];
  const uint8_t* fill = data + 2;
  const size_t fill_size = size - 2;
  vantor::fuzz::clear_scratch_directory();
  const std::string dir = vantor::fuzz::scratch_directory();
  for (int32_t slot = 0; slot < vantor::ROM_SLOT_COUNT; ++slot) {
    if ((present & (1 << slot)) == 0) continue;
    const vantor::RomFile& rom = vantor::ROM_FILES[slot];
    // A wrong size is one byte short or one over, by the fill's first byte.
    size_t length = static_cast<size_t>(rom.size);
    if (wrong_size & (1 << slot)) length = (fill[0] & 1) ? length + 1 : length - 1;
    // The fill repeated, doubling what is copied each time: a loop a byte
    // or a fill at a time would be most of the run under the fuzzer's
    // comparison tracing.
    std::vector<uint8_t> bytes(length);
    size_t done = std::min(fill_size, length);
    std::memcpy(bytes.data(), fill, done);
    while (done < length) {
      const size_t more = std::min(done, length - done);
      std::memcpy(bytes.data() + done, bytes.data(), more);
      done += more;
    }
    vantor::fuzz::write_scratch_file(rom.file_name, bytes.data(), bytes.size());
  }

  vantor::HeadlessHost host;
  vantor::Machine& m = vantor::fuzz::fresh_machine(host);
  // A cartridge of the fill's first bytes runs on whatever ROMs were taken.
  const size_t cartridge = fill_size < 64 ? fill_size : 64;
  std::string error;
  if (!vantor::start_machine(m, fill, cartridge, dir, error)) return 0;
  for (int32_t i = 0; i < INSTRUCTIONS_RUN; ++i) vantor::run_one_instruction(m);
  return 0;
}
