// The run loop and machine clock.  The speaker stream's buffers coming back
// from the audio device pace everything: each sample runs the CPU for
// frequency x 1000 / 44100 cycles, then samples the speaker bit (P6 bit 3).
//
//   open_speaker_stream(m)    once at start-up.
//   refill_speaker_buffer(m)  once per host tick; refills at most one buffer.
//   speaker_buffer_done       the device's completion callback (any thread);
//                             its instance value is the SpeakerStream.
//   run_sample(m, c)          one sample's worth of cycles, then the sample.
//   run_samples(m, c, s, k)   run_sample k times into s[0..k-1], in one go.
//   run_cycles(m, n)          runs instructions until n cycles have passed;
//                             returns the surplus (0 or more).
//   run_steps(m, n, c)        run_one_instruction n times, or until c cycles
//                             have passed, without the calls between.
//   run_one_instruction(m)    one step of run_cycles: the instruction, the
//                             interrupt check after it, and its clock events
//                             and timer 1 step; returns the cycles counted.
//                             Usable at any time between instructions; the
//                             machine is complete and exact after it (pc,
//                             st, the clock counters, STATUS), so a caller
//                             may look at or change anything before the
//                             next call or a return to run_cycles.  A
//                             StepWatcher sees the state after the
//                             instruction and after an interrupt taken.
//   timer_*                   timer 1 ports P2 and P3.
//   present_frame(m)          hands the finished frame to the host.
//   reschedule_clock_events   a device's change that makes an event due.
//
// Every one of these leaves the machine settled when it returns: the clock
// counters, STATUS, timer 1, st and pc are exactly what one update after
// every instruction gives, so anyone may read or change Machine between
// calls (a debugger, snapshot save, the trace) with nothing to bring up to
// date first.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "machine/ports.h"

namespace vantor {

constexpr int32_t INTERRUPT_CYCLES = 19;
constexpr int32_t BLINK_PERIOD = 1500000;
constexpr int32_t COPROCESSOR_PERIOD = 400;
constexpr int32_t SCANLINE_PERIOD = 420;
constexpr int32_t LINE_PHASE_THRESHOLD = 100;
constexpr int32_t LINE_PHASE_BIT = 0x04;  // STATUS bit 2
constexpr int32_t SCANLINES_PER_FRAME = 270;
constexpr uint8_t SAMPLE_HIGH = 148;
constexpr uint8_t SAMPLE_REST = 128;

void open_speaker_stream(Machine& m);
void refill_speaker_buffer(Machine& m);
void speaker_buffer_done(void* device, int32_t message, void* instance, AudioBufferHeader* header);
uint8_t run_sample(Machine& m, int32_t cycles_per_sample);
void run_samples(Machine& m, int32_t cycles_per_sample, uint8_t* samples, int32_t count);
int32_t run_cycles(Machine& m, int32_t n);
// Told of each part of a step as it happens (the instruction trace): the
// machine before the instruction, after it, and after an interrupt taken
// after it.
class StepWatcher {
 public:
  virtual void instruction_starts(Machine& m) = 0;
  virtual void instruction_done(const Machine& m) = 0;
  virtual void interrupt_taken(const Machine& m) = 0;

 protected:
  ~StepWatcher() = default;
};
int32_t run_one_instruction(Machine& m, StepWatcher* watcher = nullptr);

// Steps as run_one_instruction takes them, one after another, until
// `instructions` have run or at least `cycles` cycles have passed (the
// instruction that reaches them is the last).  The machine is settled
// after it, as after run_one_instruction.
struct StepsRun {
  int64_t instructions;
  int64_t cycles;
};
StepsRun run_steps(Machine& m, int64_t instructions, int64_t cycles,
                   StepWatcher* watcher = nullptr);

// frequency x 1000 / 44100, truncated; 0 for a clock of 44 kHz or less.
int32_t cycles_per_sample(int32_t frequency);

void timer_write_p2(Machine& m, uint8_t value);
uint8_t timer_read_p2(Machine& m);
void timer_write_p3(Machine& m, uint8_t value);
uint8_t timer_read_p3(Machine& m);

void present_frame(Machine& m);

// Asks the run loop to work out when its clock events fall due again
// before the next instruction: for a device whose change makes an event
// matter that was left unscheduled (the line-phase bit of a STATUS that
// can now be read, a co-processor tick that may now act).
inline void reschedule_clock_events(Machine& m) { m.clock.schedule += 1; }

}  // namespace vantor
