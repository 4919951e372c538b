// The bank-select word, rebuilt from the bank-control ports whenever one of
// them changes.  Each bus variant has its own formula.
#include "machine/memory_bus.h"

#include "core/cpu.h"
#include "machine/ports.h"

namespace vantor {

void recompute_page(Machine& m) {
  const uint8_t* ports = m.peripheral.ports;
  const uint8_t p64 = ports[BANK_CONTROL_PORT];
  int32_t page = 0;
  if (p64 & BANK_EXTENSION_WINDOW) page += PAGE_EXTENSION_WINDOW;
  if (p64 & BANK_EXTENSION_ROM) page += PAGE_EXTENSION_ROM;
  if (m.bus.extended) {
    // P6 bit 2 picks the even (set) or odd (clear) bank of a pair; with P64
    // bit 6 set, P56 then P57 choose the pair 4/5, 2/3 or else 6/7.
    if (!(ports[PORT_B] & PORT_B_POINTER_STROBE)) page += 1;
    if (p64 & BANK_SELECT) {
      if (ports[DISK_SELECT_PORT] & LATCH_SET) {
        page += 4;
      } else if (ports[SYSTEM_ROM_SELECT_PORT] & LATCH_SET) {
        page += 2;
      } else {
        page += 6;
      }
    }
  } else {
    // Model 0: main RAM in bank 1, or with P64 bit 6 bank 4 or 6.
    if (!(p64 & BANK_SELECT)) {
      page += 1;
    } else {
      page += disk_drive_present(m) ? 4 : 6;
    }
  }
  // The CPU may be reading instructions from the old bank.  The same word
  // again (a write of the speaker bit in P6, say) leaves the map as it was.
  if (page == m.memory.page) return;
  m.memory.page = page;
  close_fetch_window(m);
}

}  // namespace vantor
