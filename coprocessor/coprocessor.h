// The keyboard/serial co-processor at command level: the link state machine,
// the KeyQueue and the command set.
//
//   coprocessor_tick(m)     one step of the link, every 400 CPU cycles: the
//                           inactivity countdown, then at most one byte moved
//                           in either direction over P48.
//   coprocessor_reset(m)    link idle, queue empty, countdown reloaded.
//   key_queue_push(m, e)    appends an entry; dropped when the queue is full.
//
// The CPU side of the link lives in the PeripheralFile: P48 carries the byte
// both ways, port B (P6) bit 0 is the CPU's strobe and bit 1 its acknowledge,
// port A (P4) bit 0 is the co-processor's answer line, and P0 bit 1 is INT1.
// Data bytes go on to printer_output and to the speech synthesizer
// (speech_reset, speech_write_byte, speech_poll).  Messages to the user go
// through Host::show_message, captioned "TMS704x".
#pragma once

#include <climits>
#include <cstdint>

#include "core/machine.h"
#include "machine/ports.h"
#include "speech/speech.h"

namespace vantor {

// Ticks of silence before the machine is told it has been left alone.
constexpr int32_t IDLE_COUNTDOWN_RELOAD = 5892000;

// Coprocessor::link_state.
constexpr int32_t LINK_IDLE = 0;
constexpr int32_t LINK_WAIT_ACK = 1;
constexpr int32_t LINK_WAIT_STROBE_DROP = 2;

void coprocessor_tick(Machine& m);

// How many of the next ticks would do nothing but count down towards the
// idle message, as the machine stands: 0 when the next may act (a strobe
// or acknowledge to answer, an entry to send, speech to carry on or
// report), INT32_MAX when none will until the CPU changes the link bits
// in P6.  Ticks that count down and those that act are told apart only
// by P6 bits 0 and 1 and by what ticks themselves change.
inline int32_t coprocessor_quiet_ticks_ahead(const Machine& m) {
  const Coprocessor& c = m.coprocessor;
  const uint8_t port_b = m.peripheral.ports[PORT_B];
  // The tests of coprocessor_tick, in its order.
  if (c.link_state == LINK_WAIT_ACK) {
    if (port_b & PORT_B_ACK) return 0;
  } else if (c.link_state == LINK_WAIT_STROBE_DROP) {
    if (!(port_b & PORT_B_STROBE)) return 0;
  } else {
    if (port_b & PORT_B_STROBE) return 0;
    if (c.speech_hold <= 0 && c.pending_data_bytes <= 0) {
      if (c.key_queue_length > 0) return 0;
      if (!speech_idle(m)) return 0;
    }
  }
  // The countdown's last tick tells the CPU: ticks before it only count.
  return c.idle_countdown > 0 ? c.idle_countdown - 1 : INT32_MAX;
}

// Runs `count` such ticks.
void coprocessor_quiet_ticks(Machine& m, int32_t count);

void coprocessor_reset(Machine& m);
void key_queue_push(Machine& m, int32_t entry);

// Takes entry 0 of the KeyQueue and shifts the rest down.  The queue must not
// be empty.
int32_t key_queue_pop(Machine& m);

// Executes the command byte in P48.
void process_command(Machine& m);
// Routes the data byte in P48 to where the current command sends it.
void process_data_byte(Machine& m);

}  // namespace vantor
