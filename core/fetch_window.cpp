// The instruction fetch's window onto plain memory.  Reads outside the
// peripheral file have no side effects, so a fetch may take its byte from
// the buffer the bus would read, as long as the window is still what the
// bus would decode.
#include "core/cpu_internal.h"

namespace vantor {

namespace {

void open_fetch_window(Machine& m, uint16_t address) {
  const ReadWindow window =
      m.bus.read_window != nullptr ? m.bus.read_window(m, address) : ReadWindow{};
  FetchWindow& fetch = m.cpu.fetch;
  fetch.data = window.data;
  fetch.first = window.first;
  fetch.size = window.data != nullptr ? window.size : 0;
  fetch.inputs = memory_map_inputs(m);
}

}  // namespace

void close_fetch_window(Machine& m) { m.cpu.fetch.size = 0; }

uint8_t fetch_through_bus(Machine& m, uint16_t address) {
  const uint8_t value = read_byte(m, address);
  open_fetch_window(m, address);
  return value;
}

}  // namespace vantor
