// Port dispatch behind bus addresses 0x0100-0x01FF.  A port without a case
// is a plain byte: a read returns what is stored, a write is ignored.
#include "machine/peripheral_file.h"

#include "core/cpu.h"
#include "core/run_loop.h"
#include "machine/memory_bus.h"
#include "machine/ports.h"
#include "video/pointer.h"
#include "video/video_processor.h"

namespace vantor {
namespace {

// Port B: bit 2 is the pointer strobe (and the bank-pair select on models
// 1-4).  The strobes run while P6 still holds the old byte.
void port_b_write(Machine& m, uint8_t value) {
  const bool was_high = (m.peripheral.ports[PORT_B] & PORT_B_POINTER_STROBE) != 0;
  const bool now_high = (value & PORT_B_POINTER_STROBE) != 0;
  if (!was_high && now_high) pointer_strobe_rise(m);
  if (was_high && !now_high) pointer_strobe_fall(m);
  // The co-processor's next tick may act on a changed strobe or acknowledge.
  if ((m.peripheral.ports[PORT_B] ^ value) & (PORT_B_STROBE | PORT_B_ACK)) {
    reschedule_clock_events(m);
  }
  m.peripheral.ports[PORT_B] = value;
  recompute_page(m);
}

}  // namespace

uint8_t port_read(Machine& m, uint8_t port) {
  uint8_t* ports = m.peripheral.ports;
  switch (port) {
    case IOCNT0:
      return p0_read(m);
    case TIMER_DATA_PORT:  // timer 1 count
      return timer_read_p2(m);
    case TIMER_CONTROL_PORT:  // timer 1 capture
      return timer_read_p3(m);
    case PORT_A:
      return ports[PORT_A] | PORT_A_ALWAYS_HIGH;
    case VIDEO_DATA_READ_PORT: {
      const uint8_t value = video_data_read(m);
      ports[VIDEO_DATA_READ_PORT] = value;
      return value;
    }
    case VIDEO_REGISTER_READ_PORT: {
      const uint8_t value = video_register_read(m);
      ports[VIDEO_REGISTER_READ_PORT] = value;
      return value;
    }
    case VIDEO_RESET_PORT: {  // the read resets the video processor, after the byte is taken
      const uint8_t value = ports[VIDEO_RESET_PORT];
      video_reset(m);
      return value;
    }
    case LOOKAHEAD_PORT: {  // the read starts the look-ahead, after the byte is taken
      const uint8_t value = ports[LOOKAHEAD_PORT];
      set_lookahead(m);
      return value;
    }
    case DISPLAY_MODE_PORT:  // a read clears the latch (models 1-4)
      if (m.bus.extended) ports[DISPLAY_MODE_PORT] = 0;
      return ports[DISPLAY_MODE_PORT];
    case DISK_SELECT_PORT:  // a read clears them (models 1-4)
    case SYSTEM_ROM_SELECT_PORT:
      if (m.bus.extended) {
        ports[port] = 0;
        recompute_page(m);
      }
      return ports[port];
    case BANK_CONTROL_PORT:  // reads 8 whatever it holds
      return 0x08;
    case CLEARED_ON_READ_PORT:
      ports[CLEARED_ON_READ_PORT] = 0;
      return 0;
    default:
      return ports[port];
  }
}

void port_write(Machine& m, uint8_t port, uint8_t value) {
  uint8_t* ports = m.peripheral.ports;
  switch (port) {
    case IOCNT0:
      p0_write(m, value);
      return;
    case TIMER_DATA_PORT:
      timer_write_p2(m, value);
      return;
    case TIMER_CONTROL_PORT:
      timer_write_p3(m, value);
      return;
    case PORT_B:
      port_b_write(m, value);
      return;
    case VIDEO_REGISTER_WRITE_PORT:
      ports[VIDEO_REGISTER_WRITE_PORT] = value;
      video_register_write(m, value);
      return;
    case VIDEO_DATA_WRITE_PORT:
      ports[VIDEO_DATA_WRITE_PORT] = value;
      video_data_write(m, value);
      return;
    case COPROCESSOR_DATA_PORT:
    case 49:
    case 50:
    case POINTER_PORT:
      ports[port] = value;
      return;
    case DISPLAY_MODE_PORT:  // a write sets the latch whatever the byte (models 1-4)
      if (m.bus.extended) ports[DISPLAY_MODE_PORT] = LATCH_SET;
      return;
    case DISK_SELECT_PORT:
    case SYSTEM_ROM_SELECT_PORT:
      if (m.bus.extended) {
        ports[port] = LATCH_SET;
        recompute_page(m);
      }
      return;
    case BANK_CONTROL_PORT:
      // Without a disk drive every bit but the bank select is held high.
      ports[BANK_CONTROL_PORT] =
          disk_drive_present(m) ? value : static_cast<uint8_t>(value | ~BANK_SELECT);
      recompute_page(m);
      return;
    default:
      return;
  }
}

}  // namespace vantor
