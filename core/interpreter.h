// The run loop's inner loop: instructions one after another, each followed
// by the interrupt check and its timer 1 step, taking the speaker's samples
// as they fall due, for as long as no other clock event can be due.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/run_loop.h"
#include "machine/ports.h"

namespace vantor {

// The speaker samples a run takes on its way: the next is due once `due`
// cycles of the run have passed, each after it `cycles_per_sample` later,
// and each reads P6 bit 3 after the instruction that reaches its time.
struct SampleTaker {
  uint8_t* next;
  uint8_t* end;
  int64_t due;
  int32_t cycles_per_sample;
};

// Takes every sample due by `time`; returns whether any is left to take.
inline bool take_samples(const Machine& m, SampleTaker& samples, int64_t time) {
  while (samples.next != samples.end && samples.due <= time) {
    *samples.next++ = (m.peripheral.ports[PORT_B] & SPEAKER_BIT) ? SAMPLE_HIGH : SAMPLE_REST;
    samples.due += samples.cycles_per_sample;
  }
  return samples.next != samples.end;
}

// The clock events' bookkeeping (run_loop.cpp): their counters are given
// the cycles of the instructions in one go when one of the events is due.
struct ClockEvents {
  int64_t deferred;   // cycles run but not yet given to the counters
  int64_t room;       // cycles from the last update until an event is due
  uint32_t schedule;  // MachineClock::schedule as the last update saw it
};

// Gives the counters the deferred cycles, with the events now due, and
// works out room and schedule again.  The deferred cycles end with those
// of the instruction just run, `last`.
void run_clock_events(Machine& m, ClockEvents& events, int32_t last);

// Runs instructions until the last of `samples` has been taken, each
// followed by its interrupt check, the clock events it makes due, its
// timer 1 step and the samples it makes due, in that order.  `time` counts
// the cycles of the run, each instruction's with an interrupt taken after
// it; returns it as it stands at the end.
int64_t run_stretch(Machine& m, ClockEvents& events, SampleTaker& samples, int64_t time);

// The same, stopping also once `instructions` (at least 1) have run;
// leaves in it how many of them were not.
int64_t run_counted_stretch(Machine& m, ClockEvents& events, SampleTaker& samples, int64_t time,
                            int64_t& instructions);

}  // namespace vantor
