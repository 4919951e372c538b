// Timer 1's ports: P2 the reload value and current count, P3 the control
// byte (bit 7 start, bits 0-4 prescale) and the captured count.
#include "core/run_loop.h"
#include "core/timer1.h"
#include "machine/ports.h"

namespace vantor {

namespace {

// A snapshot can hold a prescale of 0; it counts as 1.
int32_t usable_prescale(MachineClock& clock) {
  if (clock.timer_prescale == 0) clock.timer_prescale = 1;
  return clock.timer_prescale;
}

}  // namespace

void timer_write_p2(Machine& m, uint8_t value) {
  m.peripheral.ports[TIMER_DATA_PORT] = value;
  m.clock.timer_reload = value + 1;
}

uint8_t timer_read_p2(Machine& m) {
  MachineClock& clock = m.clock;
  const int32_t ticks = wrapping_div(clock.timer_count, usable_prescale(clock));
  return static_cast<uint8_t>(ticks / TIMER_UNITS_PER_TICK);
}

void timer_write_p3(Machine& m, uint8_t value) {
  MachineClock& clock = m.clock;
  m.peripheral.ports[TIMER_CONTROL_PORT] = value;
  // The capture uses the prescale in force before this write.
  const int32_t ticks = wrapping_div(clock.timer_count, usable_prescale(clock));
  clock.timer_prescale = (value & 0x1F) + 1;
  if (value & 0x80) {
    clock.timer_count = timer_period_units(clock);
    clock.timer_running = 1;
  } else {
    clock.timer_capture = ticks / TIMER_UNITS_PER_TICK;
    clock.timer_running = 0;
  }
}

uint8_t timer_read_p3(Machine& m) { return static_cast<uint8_t>(m.clock.timer_capture); }

}  // namespace vantor
