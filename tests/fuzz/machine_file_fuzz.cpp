// A machine-state or cartridge image file as the programs take it: the
// size checks, the clock check, the load, then a short run.  The machine
// must never fail, whatever the fields hold, and no accepted image may
// stall the run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/run_loop.h"
#include "host/headless/headless_host.h"
#include "host/headless/start_up.h"
#include "snapshot/snapshot_file.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// Enough to reach the co-processor's ticks, the timer and the interrupts,
// short enough for a thousand runs a second; whole frames through the
// speaker stream are short_run_fuzz's part.
constexpr int32_t INSTRUCTIONS_RUN = 400;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::write_scratch_file("image", data, size);
  std::vector<uint8_t> image;
  std::string error;
  if (!vantor::read_snapshot_file(path, image, error)) return 0;
  if (!vantor::check_machine_state(image, path, error)) return 0;

  vantor::HeadlessHost host;
  vantor::Machine& m = vantor::fuzz::fresh_machine(host);
  if (!vantor::start_machine(m, image.data(), image.size(), "", error)) return 0;
  for (int32_t i = 0; i < INSTRUCTIONS_RUN; ++i) vantor::run_one_instruction(m);
  return 0;
}
