// Loads arbitrary bytes as a snapshot into a freshly started machine and
// runs it for a few frames.  The machine must never fail, whatever the
// fields hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/run_loop.h"
#include "host/headless/headless_host.h"
#include "host/headless/start_up.h"

namespace {

// About two frames of the default clock.
constexpr int32_t SPEAKER_BUFFERS_RUN = 4;
constexpr int32_t INSTRUCTIONS_RUN = 50000;
// Above this clock a speaker buffer runs so many cycles that the input
// would only time out; such machines run counted instructions instead.
constexpr int32_t FASTEST_PACED_CLOCK_KHZ = 10000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto machine = std::make_unique<vantor::Machine>();
  vantor::Machine& m = *machine;
  vantor::HeadlessHost host;
  host.quiet = true;
  host.machine = &m;
  m.host = &host;
  std::string error;
  if (!vantor::start_machine(m, data, size, "", error)) return 0;

  if (m.config.frequency <= FASTEST_PACED_CLOCK_KHZ && host.speaker != nullptr) {
    for (int32_t i = 0; i < SPEAKER_BUFFERS_RUN; ++i) {
      host.complete_due_buffers();
      vantor::refill_speaker_buffer(m);
      host.now = host.speaker->samples_written;
    }
  }
  for (int32_t i = 0; i < INSTRUCTIONS_RUN; ++i) vantor::run_one_instruction(m);
  return 0;
}
