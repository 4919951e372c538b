// Placeholder bodies until the CPU and run loop land.
#include "core/cpu.h"
#include "core/run_loop.h"

namespace vantor {
// The fixed 5 is not negative, so run_one_instruction hands it to clock_instruction as it is: 84
// such steps make up the 420 cycles of a scanline.
int32_t execute_instruction(Machine& m) { return 5; }
// With no interrupt reported, run_one_instruction adds no INTERRUPT_TAKEN_CYCLES to the 5.
bool check_interrupts(Machine& m) { return false; }
void reset_cpu(Machine& m) {}
void p0_write(Machine& m, uint8_t value) {}
uint8_t p0_read(Machine& m) { return 0; }
void open_speaker_stream(Machine& m) {}
void refill_speaker_buffer(Machine& m) {}
void speaker_buffer_done(void*, int32_t, void*, AudioBufferHeader*) {}
int32_t run_cycles(Machine& m, int32_t n) { return 0; }
void timer_write_p2(Machine& m, uint8_t value) {}
uint8_t timer_read_p2(Machine& m) { return 0; }
void timer_write_p3(Machine& m, uint8_t value) {}
uint8_t timer_read_p3(Machine& m) { return 0; }
void present_frame(Machine& m) {}
}  // namespace vantor
