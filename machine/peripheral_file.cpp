// Port dispatch behind bus addresses 0x0100-0x01FF.  A port without a case
// is a plain byte: a read returns what is stored, a write is ignored.
#include "machine/peripheral_file.h"

#include "core/cpu.h"
#include "core/run_loop.h"
#include "machine/memory_bus.h"
#include "video/pointer.h"
#include "video/video_processor.h"

namespace vantor {
namespace {

// Port B: bit 2 is the pointer strobe (and the bank-pair select on models
// 1-4).  The strobes run while P6 still holds the old byte.
void port_b_write(Machine& m, uint8_t value) {
  const bool was_high = (m.peripheral.ports[6] & 0x04) != 0;
  const bool now_high = (value & 0x04) != 0;
  if (!was_high && now_high) pointer_strobe_rise(m);
  if (was_high && !now_high) pointer_strobe_fall(m);
  m.peripheral.ports[6] = value;
  recompute_page(m);
}

}  // namespace

uint8_t port_read(Machine& m, uint8_t port) {
  uint8_t* ports = m.peripheral.ports;
  switch (port) {
    case 0:  // IOCNT0
      return p0_read(m);
    case 2:  // timer 1 count
      return timer_read_p2(m);
    case 3:  // timer 1 capture
      return timer_read_p3(m);
    case 4:  // port A: bit 2 is always high
      return ports[4] | 0x04;
    case 36: {  // video data port
      const uint8_t value = video_data_read(m);
      ports[36] = value;
      return value;
    }
    case 37: {  // video register port
      const uint8_t value = video_register_read(m);
      ports[37] = value;
      return value;
    }
    case 39: {  // the read resets the video processor, after the byte is taken
      const uint8_t value = ports[39];
      video_reset(m);
      return value;
    }
    case 40: {  // the read starts the look-ahead, after the byte is taken
      const uint8_t value = ports[40];
      set_lookahead(m);
      return value;
    }
    case 53:  // display mode latch: a read clears it (models 1-4)
      if (m.bus.extended) ports[53] = 0;
      return ports[53];
    case 56:  // disk-cartridge select and system-ROM select: a read clears them
    case 57:
      if (m.bus.extended) {
        ports[port] = 0;
        recompute_page(m);
      }
      return ports[port];
    case 64:  // bank control reads 8 whatever it holds
      return 0x08;
    case 67:
      ports[67] = 0;
      return 0;
    default:
      return ports[port];
  }
}

void port_write(Machine& m, uint8_t port, uint8_t value) {
  uint8_t* ports = m.peripheral.ports;
  switch (port) {
    case 0:
      p0_write(m, value);
      return;
    case 2:
      timer_write_p2(m, value);
      return;
    case 3:
      timer_write_p3(m, value);
      return;
    case 6:
      port_b_write(m, value);
      return;
    case 45:
      ports[45] = value;
      video_register_write(m, value);
      return;
    case 46:
      ports[46] = value;
      video_data_write(m, value);
      return;
    case 48:  // co-processor data latch
    case 49:
    case 50:
    case 51:  // pointer port
      ports[port] = value;
      return;
    case 53:  // a write sets the latch whatever the byte (models 1-4)
      if (m.bus.extended) ports[53] = 0x80;
      return;
    case 56:
    case 57:
      if (m.bus.extended) {
        ports[port] = 0x80;
        recompute_page(m);
      }
      return;
    case 64:
      // Without a disk drive every bit but 6 is held high.
      ports[64] = disk_drive_present(m) ? value : static_cast<uint8_t>(value | 0xBF);
      recompute_page(m);
      return;
    default:
      return;
  }
}

}  // namespace vantor
