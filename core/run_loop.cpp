// run_cycles: one instruction at a time, each followed by the interrupt
// check and by the clock events its cycles drive, in a fixed order.
#include "core/run_loop.h"

#include <algorithm>
#include <climits>

#include "coprocessor/coprocessor.h"
#include "core/cpu.h"
#include "core/cpu_internal.h"
#include "core/debug_hook.h"
#include "core/interpreter.h"
#include "core/opcode_table.h"
#include "core/timer1.h"
#include "video/renderer.h"
#include "video/video_processor.h"

namespace vantor {

namespace {

// Whether the co-processor's counter is where one instruction at a time
// keeps it, 0 to its period: then each tick falls 400 cycles after the one
// before, and the ticks of any run of cycles follow from their sum.
bool coprocessor_counter_regular(const MachineClock& clock) {
  return clock.coprocessor_cycles >= 0 && clock.coprocessor_cycles <= COPROCESSOR_PERIOD;
}

// The co-processor's ticks over `cycles` run by instructions before the
// last one, all of them ticks that only count down (the schedule saw to
// that): as many as the counter passed its period, one instruction at a
// time.
void coprocessor_quiet_stretch(Machine& m, int64_t cycles) {
  MachineClock& clock = m.clock;
  if (cycles <= 0 || !coprocessor_counter_regular(clock)) {
    clock.coprocessor_cycles = wrapping_add(clock.coprocessor_cycles, static_cast<int32_t>(cycles));
    return;
  }
  const int64_t sum = clock.coprocessor_cycles + cycles;
  if (sum <= COPROCESSOR_PERIOD) {  // no tick
    clock.coprocessor_cycles = static_cast<int32_t>(sum);
    return;
  }
  // A tick takes the counter from above the period back into 1..period.
  const int64_t ticks = (sum - 1) / COPROCESSOR_PERIOD;
  clock.coprocessor_cycles = static_cast<int32_t>(sum - ticks * COPROCESSOR_PERIOD);
  coprocessor_quiet_ticks(m, static_cast<int32_t>(ticks));
}

// The events counted in cycles, for the cycles of one instruction, in their
// fixed order: blink, co-processor tick, line phase and scanline, frame.
// Periodic events subtract their period, so the phase carries over, and
// fire at most once per instruction.  Blink and co-processor fire strictly
// above their period; scanline, frame and line phase at or above.  Timer 1
// comes after these, in timer_advance.
//
// `earlier` are the cycles of instructions run before this one since the
// last update: no event but the co-processor's quiet ticks can fall in
// them, and those are counted off first.
void clock_events(Machine& m, int64_t earlier, int32_t cycles) {
  MachineClock& clock = m.clock;
  const int32_t all = static_cast<int32_t>(earlier + cycles);

  clock.blink_cycles = wrapping_add(clock.blink_cycles, all);
  if (clock.blink_cycles > BLINK_PERIOD) {
    clock.blink_cycles -= BLINK_PERIOD;
    toggle_blink(m);
  }

  coprocessor_quiet_stretch(m, earlier);
  clock.coprocessor_cycles = wrapping_add(clock.coprocessor_cycles, cycles);
  if (clock.coprocessor_cycles > COPROCESSOR_PERIOD) {
    clock.coprocessor_cycles -= COPROCESSOR_PERIOD;
    coprocessor_tick(m);
    check_fetch_window(m);  // it reaches the host, which reaches anything
  }

  clock.scanline_cycles = wrapping_add(clock.scanline_cycles, all);
  set_line_phase(m, clock.scanline_cycles >= LINE_PHASE_THRESHOLD);
  if (clock.scanline_cycles >= SCANLINE_PERIOD) {
    clock.scanline_cycles -= SCANLINE_PERIOD;
    render_scanline(m, clock.scanline);
    clock.scanline = wrapping_add(clock.scanline, 1);
  }
  if (clock.scanline >= SCANLINES_PER_FRAME) {
    clock.scanline -= SCANLINES_PER_FRAME;
    present_frame(m);
    check_fetch_window(m);
  }
}

// How many more cycles can be added to the counters before one of
// clock_events' tests would come out differently, or anyone could tell
// them from one update per instruction: until then, adding them one
// instruction at a time or all at once gives the same machine.  At least 1.
//
// Two events need no update of their own while nothing can see them.  The
// line-phase bit matters only to a read of STATUS through P37, so it is
// scheduled only while the video processor's pointer reads STATUS (a write
// that makes it so asks for a new schedule); otherwise it is set when the
// counters next take their cycles.  A co-processor tick that would only
// count down is left to that update too (coprocessor_quiet_ticks_ahead),
// until a change of the link bits in P6 asks for a new schedule.
//
// `horizon`: the cycles the caller means to run at most.  A co-processor
// tick beyond them is left scheduled as it stands, which is always right,
// and saves looking at the co-processor for a short run.
int64_t cycles_before_next_event(const Machine& m, int64_t horizon = INT64_MAX) {
  const MachineClock& clock = m.clock;
  int64_t room = int64_t{BLINK_PERIOD} + 1 - clock.blink_cycles;
  int64_t coprocessor = int64_t{COPROCESSOR_PERIOD} + 1 - clock.coprocessor_cycles;
  if (coprocessor < horizon && coprocessor_counter_regular(clock)) {
    coprocessor += int64_t{COPROCESSOR_PERIOD} * coprocessor_quiet_ticks_ahead(m);
  }
  room = std::min(room, coprocessor);
  // The line-phase bit comes on 100 cycles into the line; the line ends at 420.
  const int64_t line_event =
      clock.scanline_cycles < LINE_PHASE_THRESHOLD && status_readable(m.video)
          ? LINE_PHASE_THRESHOLD
          : SCANLINE_PERIOD;
  room = std::min(room, line_event - clock.scanline_cycles);
  // A scanline number still at the frame's end presents again right away.
  if (clock.scanline >= SCANLINES_PER_FRAME) room = 1;
  return std::max<int64_t>(room, 1);
}

// The counters of clock_events are brought up to date only when one of its
// events is due: the cycles of the instructions before it are added in one
// go.  Nothing reads those counters while instructions run, and a device
// whose change makes an unscheduled event matter asks for a new schedule
// (reschedule_clock_events), which is looked at after every instruction
// that reaches the peripheral file, so the machine sees exactly what one
// update per instruction would give.  Timer 1 is brought up to date in the same way
// before any instruction that may read its ports P2 and P3 (interpreter.cpp).
//
// A Run holds this bookkeeping for one call from outside, while nothing
// outside looks at the machine: one sample, a run of cycles (run_cycles)
// or a whole buffer of samples (run_samples).
class Run {
 public:
  // `horizon` as for cycles_before_next_event.
  explicit Run(Machine& m, int64_t horizon = INT64_MAX) : m_(m) {
    check_fetch_window(m);  // the caller may have changed the memory map
    events_ = ClockEvents{0, cycles_before_next_event(m, horizon), m.clock.schedule};
  }

  // Instructions until the last of `samples` has been taken; returns the
  // cycles they took.  The one place a run enters the inner loop.
  int64_t take(SampleTaker& samples) {
    if (!take_samples(m_, samples, 0)) return 0;
    if (m_.debugger != nullptr) return m_.debugger->stretch(m_, events_, samples, 0);
    return run_stretch(m_, events_, samples, 0);
  }

  // No event is due: the counters only need the cycles added, the
  // co-processor's quiet ticks counted off and the line-phase bit set, as
  // the last instruction's update would have left them.
  void finish() {
    if (events_.deferred == 0) return;
    MachineClock& clock = m_.clock;
    const int32_t cycles = static_cast<int32_t>(events_.deferred);
    clock.blink_cycles = wrapping_add(clock.blink_cycles, cycles);
    coprocessor_quiet_stretch(m_, events_.deferred);
    clock.scanline_cycles = wrapping_add(clock.scanline_cycles, cycles);
    set_line_phase(m_, clock.scanline_cycles >= LINE_PHASE_THRESHOLD);
    events_.deferred = 0;
  }

  ClockEvents& events() { return events_; }

 private:
  Machine& m_;
  ClockEvents events_{};
};

}  // namespace

void run_clock_events(Machine& m, ClockEvents& events, int32_t last) {
  clock_events(m, events.deferred - last, last);
  events.deferred = 0;
  events.room = cycles_before_next_event(m);
  events.schedule = m.clock.schedule;
}

int32_t run_cycles(Machine& m, int32_t n) {
  uint8_t unused = 0;
  SampleTaker end{&unused, &unused + 1, n, n};
  Run run(m);
  const int64_t total = run.take(end);
  run.finish();
  return static_cast<int32_t>(total - n);
}

namespace {

// The steps of run_steps, with or without someone watching them.
template <bool watched>
StepsRun run_steps_watched(Machine& m, int64_t instructions, int64_t cycles,
                           StepWatcher* watcher) {
  Run run(m, cycles);
  ClockEvents& events = run.events();
  const uint32_t& schedule = m.clock.schedule;
  StepsRun done{0, 0};
  while (done.instructions < instructions && done.cycles < cycles) {
    if constexpr (watched) watcher->instruction_starts(m);
    int32_t c = execute_one(m);
    if (c < 0) c = UNIMPLEMENTED_OPCODE_CYCLES;
    if constexpr (watched) watcher->instruction_done(m);
    if (interrupt_pending(m) && check_interrupts(m)) {
      c += INTERRUPT_CYCLES;
      if constexpr (watched) watcher->interrupt_taken(m);
    }
    // As after the run loop's instructions: the clock counters given the
    // cycles when an event is due or a device asked for a new schedule,
    // timer 1 at once.
    events.deferred += c;
    if (events.deferred >= events.room || schedule != events.schedule) {
      run_clock_events(m, events, c);
    }
    timer_advance(m, c);
    done.cycles += c;
    ++done.instructions;
  }
  run.finish();
  m.cpu.peripheral_access = false;  // the run loop's own mark, looked at by nothing here
  return done;
}

}  // namespace

// Unwatched, the steps run in the run loop's own stretch, which stops at
// the instruction that reaches `cycles` as at a sample's due time.
StepsRun run_steps(Machine& m, int64_t instructions, int64_t cycles, StepWatcher* watcher) {
  if (watcher != nullptr) return run_steps_watched<true>(m, instructions, cycles, watcher);
  if (m.debugger != nullptr || instructions <= 0 || cycles <= 0) {
    return run_steps_watched<false>(m, instructions, cycles, nullptr);
  }
  uint8_t unused = 0;
  SampleTaker end{&unused, &unused + 1, cycles, 0};
  Run run(m, cycles);
  int64_t not_run = instructions;
  const int64_t time = run_counted_stretch(m, run.events(), end, 0, not_run);
  run.finish();
  return StepsRun{instructions - not_run, time};
}

// One step on its own: every counter updated at once, the plain way the
// deferred bookkeeping of run_steps and the run loop is checked against.
int32_t run_one_instruction(Machine& m, StepWatcher* watcher) {
  if (watcher != nullptr) watcher->instruction_starts(m);
  int32_t cycles = execute_instruction(m);
  if (cycles < 0) cycles = UNIMPLEMENTED_OPCODE_CYCLES;
  if (watcher != nullptr) watcher->instruction_done(m);
  if (check_interrupts(m)) {
    cycles += INTERRUPT_CYCLES;
    if (watcher != nullptr) watcher->interrupt_taken(m);
  }
  clock_events(m, 0, cycles);
  timer_advance(m, cycles);
  m.cpu.peripheral_access = false;
  return cycles;
}

int32_t cycles_per_sample(int32_t frequency) {
  const int64_t cycles = static_cast<int64_t>(frequency) * 1000 / SPEAKER_SAMPLE_RATE;
  return cycles > 0 ? static_cast<int32_t>(cycles) : 0;
}

uint8_t run_sample(Machine& m, int32_t cycles) {
  uint8_t level = 0;
  run_samples(m, cycles, &level, 1);
  return level;
}

// Cycles already run beyond earlier samples are spent first: each sample
// is taken once its cycles have run, and the cycles run beyond the last
// are the new surplus.
void run_samples(Machine& m, int32_t cycles, uint8_t* out, int32_t count) {
  SpeakerStream& speaker = m.speaker;
  SampleTaker samples{out, out + count, int64_t{cycles} - speaker.cycle_surplus, cycles};
  Run run(m);
  const int64_t time = run.take(samples);
  run.finish();
  speaker.cycle_surplus = static_cast<int32_t>(time - (samples.due - cycles));
}

}  // namespace vantor
