// run_cycles: one instruction at a time, each followed by the interrupt
// check and by the clock events its cycles drive, in a fixed order.
#include "core/run_loop.h"

#include "coprocessor/coprocessor.h"
#include "core/cpu.h"
#include "core/cpu_internal.h"
#include "core/opcode_table.h"
#include "core/timer1.h"
#include "video/renderer.h"

namespace vantor {

namespace {

// Periodic events subtract their period, so the phase carries over, and
// fire at most once per instruction.  Blink and co-processor fire strictly
// above their period; scanline, frame and line phase at or above.
inline void advance_clock(Machine& m, int32_t cycles) {
  MachineClock& clock = m.clock;

  clock.blink_cycles = wrapping_add(clock.blink_cycles, cycles);
  if (clock.blink_cycles > BLINK_PERIOD) {
    clock.blink_cycles -= BLINK_PERIOD;
    toggle_blink(m);
  }

  clock.coprocessor_cycles = wrapping_add(clock.coprocessor_cycles, cycles);
  if (clock.coprocessor_cycles > COPROCESSOR_PERIOD) {
    clock.coprocessor_cycles -= COPROCESSOR_PERIOD;
    coprocessor_tick(m);
  }

  clock.scanline_cycles = wrapping_add(clock.scanline_cycles, cycles);
  set_line_phase(m, clock.scanline_cycles >= LINE_PHASE_THRESHOLD);
  if (clock.scanline_cycles >= SCANLINE_PERIOD) {
    clock.scanline_cycles -= SCANLINE_PERIOD;
    render_scanline(m, clock.scanline);
    clock.scanline = wrapping_add(clock.scanline, 1);
  }
  if (clock.scanline >= SCANLINES_PER_FRAME) {
    clock.scanline -= SCANLINES_PER_FRAME;
    present_frame(m);
  }

  timer_advance(m, cycles);
}

// One step: the instruction, the interrupt check after it, its clock events.
inline int32_t step(Machine& m) {
  int32_t cycles = execute_one(m);
  if (cycles < 0) cycles = UNIMPLEMENTED_OPCODE_CYCLES;
  if (interrupt_pending(m) && check_interrupts(m)) cycles += INTERRUPT_CYCLES;
  advance_clock(m, cycles);
  return cycles;
}

}  // namespace

// Aligned for the same reason as the instruction handlers.
[[gnu::aligned(64)]] int32_t run_cycles(Machine& m, int32_t n) {
  int64_t total = 0;
  while (total < n) total += step(m);
  return static_cast<int32_t>(total - n);
}

int32_t run_one_instruction(Machine& m) { return step(m); }

void clock_instruction(Machine& m, int32_t cycles) { advance_clock(m, cycles); }

int32_t cycles_per_sample(int32_t frequency) {
  const int64_t cycles = static_cast<int64_t>(frequency) * 1000 / SPEAKER_SAMPLE_RATE;
  return cycles > 0 ? static_cast<int32_t>(cycles) : 0;
}

// Cycles already run beyond earlier samples are spent first; the speaker
// is sampled once that sample's cycles have run.
uint8_t run_sample(Machine& m, int32_t cycles) {
  SpeakerStream& speaker = m.speaker;
  if (speaker.cycle_surplus >= cycles) {
    speaker.cycle_surplus -= cycles;
  } else {
    speaker.cycle_surplus = run_cycles(m, cycles - speaker.cycle_surplus);
  }
  return (m.peripheral.ports[6] & SPEAKER_BIT) ? SAMPLE_HIGH : SAMPLE_REST;
}

}  // namespace vantor
