// Timer 1: a down-counter falling by 2 units per CPU cycle, 16 units to a
// prescaled tick.  Its underflow raises the INT2 flag in P0 and reloads it.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/wrapping.h"
#include "machine/ports.h"

namespace vantor {

constexpr int32_t TIMER_UNITS_PER_CYCLE = 2;
constexpr int32_t TIMER_UNITS_PER_TICK = 16;

// One full period of the counter: reload x prescale x 16 units.
inline int32_t timer_period_units(const MachineClock& clock) {
  return wrapping_mul(wrapping_mul(clock.timer_reload, clock.timer_prescale), TIMER_UNITS_PER_TICK);
}

// After each instruction.  A stopped timer whose count is negative still
// underflows; at most one reload happens per instruction, so a count that
// stays negative raises the flag again after the next one.
inline void timer_advance(Machine& m, int32_t cycles) {
  MachineClock& clock = m.clock;
  if (clock.timer_running == 1) {
    clock.timer_count =
        wrapping_add(clock.timer_count, wrapping_mul(-TIMER_UNITS_PER_CYCLE, cycles));
  }
  if (clock.timer_count < 0) {
    m.peripheral.ports[IOCNT0] |= INT2_FLAG;
    clock.timer_count = wrapping_add(clock.timer_count, timer_period_units(clock));
  }
}

// Timer 1 over instructions that neither underflow it nor reach its ports,
// `cycles` in all: their steps added up in one.
inline void timer_catch_up(Machine& m, int64_t cycles) {
  MachineClock& clock = m.clock;
  if (clock.timer_running != 1) return;
  const uint32_t units = static_cast<uint32_t>(cycles) * TIMER_UNITS_PER_CYCLE;
  clock.timer_count = static_cast<int32_t>(static_cast<uint32_t>(clock.timer_count) - units);
}

// When, counting from `time` with the count as it stands, the timer will
// underflow: the instruction whose step brings the run's cycles to this
// time or past it underflows it.  `time` itself when the next step
// underflows whatever its cycles (a negative count); INT64_MAX for a
// stopped timer that never will.
inline int64_t timer_underflow_time(const MachineClock& clock, int64_t time) {
  if (clock.timer_count < 0) return time;
  if (clock.timer_running != 1) return INT64_MAX;
  return time + int64_t{clock.timer_count} / TIMER_UNITS_PER_CYCLE + 1;
}

}  // namespace vantor
