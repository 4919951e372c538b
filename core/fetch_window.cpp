// The instruction fetch's window onto plain memory.  Reads outside the
// peripheral file have no side effects, so a fetch may take its byte from
// the buffer the bus would read, as long as the window is still what the
// bus would decode.
#include "core/cpu_internal.h"

#include <utility>

namespace vantor {

namespace {

bool holds(const ReadWindow& window, uint16_t address) {
  return static_cast<uint32_t>(address) - window.first < window.size;
}

}  // namespace

void close_fetch_window(Machine& m) {
  m.cpu.fetch.current.size = 0;
  m.cpu.fetch.previous.size = 0;
  m.cpu.fetch.data.size = 0;
  m.cpu.fetch.store.size = 0;
}

uint8_t fetch_through_bus(Machine& m, uint16_t address) {
  FetchWindow& fetch = m.cpu.fetch;
  if (holds(fetch.previous, address)) {
    std::swap(fetch.current, fetch.previous);
    return fetch.current.data[address - fetch.current.first];
  }
  const uint8_t value = read_byte(m, address);
  const ReadWindow window =
      m.bus.read_window != nullptr ? m.bus.read_window(m, address) : ReadWindow{};
  if (window.data != nullptr && window.size != 0) {
    fetch.previous = fetch.current;
    fetch.current = window;
    fetch.inputs = memory_map_inputs(m);
  }
  return value;
}

void write_data_through_bus(Machine& m, uint16_t address, uint8_t value) {
  write_byte(m, address, value);
  const WriteWindow window =
      m.bus.write_window != nullptr ? m.bus.write_window(m, address) : WriteWindow{};
  if (window.data != nullptr && window.size != 0) {
    FetchWindow& fetch = m.cpu.fetch;
    fetch.store = window;
    fetch.inputs = memory_map_inputs(m);
  }
}

uint8_t read_data_through_bus(Machine& m, uint16_t address) {
  const uint8_t value = read_byte(m, address);
  const ReadWindow window =
      m.bus.read_window != nullptr ? m.bus.read_window(m, address) : ReadWindow{};
  if (window.data != nullptr && window.size != 0) {
    FetchWindow& fetch = m.cpu.fetch;
    fetch.data = window;
    fetch.inputs = memory_map_inputs(m);
  }
  return value;
}

}  // namespace vantor
