// The CPU's windows onto plain memory.  Reads outside the peripheral file
// have no side effects, so a fetch or a data read may take its byte from
// the buffer the bus would read, and a data write into plain RAM may store
// it where the bus would, as long as the window is still what the bus
// would decode.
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

namespace {

// The window the bus gives around an address (none from a bus without
// window functions), for the memory map as it stands.
ReadWindow window_for_read(Machine& m, uint16_t address) {
  return m.bus.read_window != nullptr ? m.bus.read_window(m, address) : ReadWindow{};
}
WriteWindow window_for_write(Machine& m, uint16_t address) {
  return m.bus.write_window != nullptr ? m.bus.write_window(m, address) : WriteWindow{};
}

// Keeps a window just taken, unless it is empty, in `slot`; the windows
// kept are all right for the inputs as they now stand.
template <class Window>
bool keep_window(Machine& m, Window& slot, const Window& window) {
  if (window.data == nullptr || window.size == 0) return false;
  slot = window;
  m.cpu.fetch.inputs = memory_map_inputs(m);
  return true;
}

}  // namespace

uint8_t fetch_through_bus(Machine& m, uint16_t address) {
  FetchWindow& fetch = m.cpu.fetch;
  if (holds(fetch.previous, address)) {
    std::swap(fetch.current, fetch.previous);
    return fetch.current.data[address - fetch.current.first];
  }
  const uint8_t value = read_byte(m, address);
  const ReadWindow before = fetch.current;
  if (keep_window(m, fetch.current, window_for_read(m, address))) fetch.previous = before;
  return value;
}

void write_data_through_bus(Machine& m, uint16_t address, uint8_t value) {
  write_byte(m, address, value);
  keep_window(m, m.cpu.fetch.store, window_for_write(m, address));
}

uint8_t read_data_through_bus(Machine& m, uint16_t address) {
  const uint8_t value = read_byte(m, address);
  keep_window(m, m.cpu.fetch.data, window_for_read(m, address));
  return value;
}

}  // namespace vantor
