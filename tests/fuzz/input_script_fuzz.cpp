// The --input script parser on any text, and the events it accepts handed
// to a running machine as the window would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "host/headless/input_script.h"
#include "host/headless/start_up.h"

namespace {

vantor::Machine& started_machine() {
  static vantor::HeadlessHost host;
  static std::unique_ptr<vantor::Machine> machine = [] {
    auto m = std::make_unique<vantor::Machine>();
    host.quiet = true;
    host.machine = m.get();
    m->host = &host;
    const uint8_t cartridge[16] = {};
    std::string error;
    if (!vantor::start_machine(*m, cartridge, sizeof cartridge, "", error)) std::abort();
    return m;
  }();
  return *machine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<vantor::InputEvent> events;
  std::string error;
  if (!vantor::parse_input_script(text, "script", events, error)) {
    if (error.rfind("script:", 0) != 0) std::abort();  // every error names the script
    return 0;
  }
  for (size_t i = 1; i < events.size(); ++i) {
    if (events[i].frame < events[i - 1].frame) std::abort();  // ordered by frame
  }
  for (const vantor::InputEvent& event : events) vantor::apply_input_event(started_machine(), event);
  return 0;
}
