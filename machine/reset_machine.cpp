// Machine reset: timer 1, the cleared RAM areas, every device reset, and the
// ports the reset sets afterwards.
#include "machine/reset.h"

#include <cstring>

#include "coprocessor/coprocessor.h"
#include "coprocessor/keyboard.h"
#include "core/cpu.h"
#include "machine/memory_bus.h"
#include "machine/models.h"
#include "video/video_processor.h"
#include "machine/ports.h"

namespace vantor {

void reset_machine(Machine& m) {
  // A machine whose model was never selected (a cartridge loaded first) has
  // no bus for the reset vector and the P64 write: give it the bus of its
  // machine_model, or the base machine's when that is not a model.
  if (!memory_bus_installed(m)) {
    const int32_t model = m.config.machine_model;
    install_memory_bus(m, model >= 0 && model <= 4 ? model : 0);
  }

  MachineClock& clock = m.clock;
  clock.timer_prescale = 31;
  clock.timer_reload = 255;
  clock.timer_count = 31 * 255 * 16;
  clock.timer_running = 1;
  clock.timer_capture = 0;

  std::memset(m.memory.ram_bank1, 0, sizeof m.memory.ram_bank1);
  std::memset(m.memory.ram_d000, 0, sizeof m.memory.ram_d000);
  std::memset(m.memory.ram_c000, 0, sizeof m.memory.ram_c000);

  reset_cpu(m);
  coprocessor_reset(m);
  video_reset(m);
  keyboard_reset(m);

  m.peripheral.ports[IOCNT0] |= INT1_FLAG;  // the co-processor's interrupt request

  m.pointer.pointer_x = 168;
  m.pointer.pointer_y = 135;
  m.pointer.pointer_axis = 0;

  m.peripheral.ports[POINTER_PORT] = 0x30;

  // Without a disk drive the bank control port starts with every bit high;
  // the write goes through the bus so page follows it.  With a drive, P64
  // stays 0 from the CPU reset and page keeps its value.
  if (!disk_drive_present(m)) write_byte(m, PORT_BASE + BANK_CONTROL_PORT, 0xFF);
}

}  // namespace vantor
