// The run loop and machine clock.  The speaker stream's buffers coming back
// from the audio device pace everything: each sample runs the CPU for
// frequency x 1000 / 44100 cycles, then samples the speaker bit (P6 bit 3).
//
//   open_speaker_stream(m)    once at start-up.
//   refill_speaker_buffer(m)  once per host tick; refills at most one buffer.
//   speaker_buffer_done       the device's completion callback (any thread);
//                             its instance value is the SpeakerStream.
//   run_sample(m, c)          one sample's worth of cycles, then the sample.
//   run_cycles(m, n)          runs instructions until n cycles have passed;
//                             returns the surplus (0 or more).
//   run_one_instruction(m)    one step of run_cycles: the instruction, the
//                             interrupt check after it, and its clock events;
//                             returns the cycles counted.
//   clock_instruction(m, c)   the clock events of one step of c cycles:
//                             blink, co-processor tick, scanline and frame,
//                             timer 1.
//   timer_*                   timer 1 ports P2 and P3.
//   present_frame(m)          hands the finished frame to the host.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

constexpr int32_t INTERRUPT_CYCLES = 19;
constexpr int32_t BLINK_PERIOD = 1500000;
constexpr int32_t COPROCESSOR_PERIOD = 400;
constexpr int32_t SCANLINE_PERIOD = 420;
constexpr int32_t LINE_PHASE_THRESHOLD = 100;
constexpr int32_t SCANLINES_PER_FRAME = 270;
constexpr uint8_t SPEAKER_BIT = 0x08;  // P6 bit 3
constexpr uint8_t SAMPLE_HIGH = 148;
constexpr uint8_t SAMPLE_REST = 128;

void open_speaker_stream(Machine& m);
void refill_speaker_buffer(Machine& m);
void speaker_buffer_done(void* device, int32_t message, void* instance, AudioBufferHeader* header);
uint8_t run_sample(Machine& m, int32_t cycles_per_sample);
int32_t run_cycles(Machine& m, int32_t n);
int32_t run_one_instruction(Machine& m);
void clock_instruction(Machine& m, int32_t cycles);

// frequency x 1000 / 44100, truncated; 0 for a clock of 44 kHz or less.
int32_t cycles_per_sample(int32_t frequency);

void timer_write_p2(Machine& m, uint8_t value);
uint8_t timer_read_p2(Machine& m);
void timer_write_p3(Machine& m, uint8_t value);
uint8_t timer_read_p3(Machine& m);

void present_frame(Machine& m);

}  // namespace vantor
