// The run loop's inner loop: instructions one after another, each followed
// by the interrupt check and its timer 1 step, taking the speaker's samples
// as they fall due, for as long as no other clock event can be due.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/run_loop.h"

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
    *samples.next++ = (m.peripheral.ports[6] & SPEAKER_BIT) ? SAMPLE_HIGH : SAMPLE_REST;
    samples.due += samples.cycles_per_sample;
  }
  return samples.next != samples.end;
}

// A stretch of a run.  `time` counts the cycles of the run, each
// instruction's with an interrupt taken after it.
struct Stretch {
  int64_t time;         // in and out
  int64_t event_due;    // when the next clock event is due
  int32_t line_phase;   // STATUS bit 2 as the clock events last set it
  SampleTaker samples;  // in and out; at least one left, not yet due
  int32_t last_cycles;  // out: the cycles of the last instruction
};

// Runs instructions until a clock event is due, until STATUS bit 2 differs
// from `line_phase` (a P39 read resets the video processor, and the clock
// events must set the bit again), or until the last sample is taken.
// Every instruction but the last gets its timer 1 step here; the last
// one's is left to the caller, so that the clock events due after it come
// first.
void run_stretch(Machine& m, Stretch& stretch);

}  // namespace vantor
