// One step of the run loop: an instruction, the interrupt check after it,
// and the clock events its cycles drive.  run_cycles repeats it; the
// headless runner's instruction-counted runs and its tracer use it too.
#include "coprocessor/coprocessor.h"
#include "core/cpu.h"
#include "core/opcode_table.h"
#include "core/run_loop.h"
#include "video/renderer.h"

namespace vantor {

namespace {

constexpr int32_t BLINK_PERIOD = 1500000;
constexpr int32_t COPROCESSOR_PERIOD = 400;
constexpr int32_t SCANLINE_PERIOD = 420;
constexpr int32_t LINE_PHASE_THRESHOLD = 100;
constexpr int32_t SCANLINES_PER_FRAME = 270;
constexpr int32_t TIMER_UNITS_PER_CYCLE = 2;
constexpr int32_t TIMER_UNITS_PER_TICK = 16;
constexpr uint8_t TIMER_FLAG = 0x08;  // IOCNT0 bit 3

// Signed 32-bit timing arithmetic that wraps instead of overflowing: a
// snapshot may hold any value in these words.
int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace

void clock_instruction(Machine& m, int32_t cycles) {
  MachineClock& clock = m.clock;

  // Each periodic event fires at most once per instruction; the period is
  // subtracted so the phase carries over.
  clock.blink_cycles = wrap_add(clock.blink_cycles, cycles);
  if (clock.blink_cycles > BLINK_PERIOD) {
    clock.blink_cycles -= BLINK_PERIOD;
    toggle_blink(m);
  }

  clock.coprocessor_cycles = wrap_add(clock.coprocessor_cycles, cycles);
  if (clock.coprocessor_cycles > COPROCESSOR_PERIOD) {
    clock.coprocessor_cycles -= COPROCESSOR_PERIOD;
    coprocessor_tick(m);
  }

  clock.scanline_cycles = wrap_add(clock.scanline_cycles, cycles);
  set_line_phase(m, clock.scanline_cycles >= LINE_PHASE_THRESHOLD);
  if (clock.scanline_cycles >= SCANLINE_PERIOD) {
    clock.scanline_cycles -= SCANLINE_PERIOD;
    render_scanline(m, clock.scanline);
    clock.scanline = wrap_add(clock.scanline, 1);
  }
  if (clock.scanline >= SCANLINES_PER_FRAME) {
    clock.scanline -= SCANLINES_PER_FRAME;
    present_frame(m);
  }

  // Timer 1: at most one reload per instruction, so a count still below 0
  // raises the flag again after the next one.
  if (clock.timer_running == 1) {
    clock.timer_count = wrap_add(clock.timer_count, -TIMER_UNITS_PER_CYCLE * cycles);
  }
  if (clock.timer_count < 0) {
    m.peripheral.ports[0] |= TIMER_FLAG;
    const int32_t period = wrap_mul(wrap_mul(clock.timer_reload, clock.timer_prescale), TIMER_UNITS_PER_TICK);
    clock.timer_count = wrap_add(clock.timer_count, period);
  }
}

int32_t run_one_instruction(Machine& m) {
  int32_t cycles = execute_instruction(m);
  if (cycles < 0) cycles = UNIMPLEMENTED_OPCODE_CYCLES;
  if (check_interrupts(m)) cycles += INTERRUPT_TAKEN_CYCLES;
  clock_instruction(m, cycles);
  return cycles;
}

}  // namespace vantor
