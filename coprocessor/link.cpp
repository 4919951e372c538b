// The serial link between the CPU and the co-processor, one byte a tick.
#include "coprocessor/coprocessor.h"
#include "machine/ports.h"
#include "speech/speech.h"

namespace vantor {

namespace {

constexpr int32_t R2_ACTIVE = 0x40;


uint8_t& port(Machine& m, int32_t n) { return m.peripheral.ports[n]; }

void set_answer(Machine& m) { port(m, PORT_A) |= PORT_A_ANSWER; }
void clear_answer(Machine& m) { port(m, PORT_A) &= static_cast<uint8_t>(~PORT_A_ANSWER); }
void raise_int1(Machine& m) { port(m, IOCNT0) |= INT1_FLAG; }

// Counts down the ticks without key activity.  When they run out the CPU is
// told once: R2 bit 6 is cleared, R35 receives the CM3 setting and message
// 267 is queued.  The count then rests at -1 until a key report reloads it.
void run_idle_countdown(Machine& m) {
  Coprocessor& c = m.coprocessor;
  if (c.idle_countdown < 0) return;
  --c.idle_countdown;
  if (c.idle_countdown != 0) return;
  m.cpu.registers[2] &= static_cast<uint8_t>(~R2_ACTIVE);
  m.cpu.registers[35] = static_cast<uint8_t>(m.video.video_registers[CM3] & 0xFF);
  clear_answer(m);
  key_queue_push(m, IDLE_TIMEOUT);
}

// The CPU's byte has been taken: answer it and wait for the strobe to drop.
void command_ack(Machine& m) {
  set_answer(m);
  raise_int1(m);
  m.coprocessor.link_state = LINK_WAIT_STROBE_DROP;
}

// Hands the next queued entry to the CPU and waits for its acknowledge.
void send_next_entry(Machine& m) {
  int32_t entry = key_queue_pop(m);
  if (entry == SPEECH_LOW) m.coprocessor.speech_hold = 1;
  port(m, COPROCESSOR_DATA_PORT) = static_cast<uint8_t>(entry & 0xFF);
  clear_answer(m);
  raise_int1(m);
  m.coprocessor.link_state = LINK_WAIT_ACK;
}

}  // namespace

void coprocessor_reset(Machine& m) {
  Coprocessor& c = m.coprocessor;
  c.pending_data_bytes = 0;
  c.speech_hold = 0;
  c.last_key_code = 4;
  c.link_state = LINK_IDLE;
  c.key_queue_length = 0;
  c.idle_countdown = IDLE_COUNTDOWN_RELOAD;
  c.message_shown = 0;
  clear_answer(m);
}

void coprocessor_quiet_ticks(Machine& m, int32_t count) {
  for (int32_t i = 0; i < count; ++i) run_idle_countdown(m);
}

void coprocessor_tick(Machine& m) {
  Coprocessor& c = m.coprocessor;
  run_idle_countdown(m);

  const uint8_t port_b = port(m, PORT_B);
  if (c.link_state == LINK_WAIT_ACK) {
    if (port_b & PORT_B_ACK) {
      set_answer(m);
      c.link_state = LINK_IDLE;
    }
    return;
  }
  if (c.link_state == LINK_WAIT_STROBE_DROP) {
    if (!(port_b & PORT_B_STROBE)) {
      clear_answer(m);
      c.link_state = LINK_IDLE;
    }
    return;
  }

  if (port_b & PORT_B_STROBE) {
    if (c.pending_data_bytes != 0) {
      process_data_byte(m);
    } else {
      process_command(m);
    }
    command_ack(m);
    return;
  }
  // While speech waits for data, or a command waits for its data bytes,
  // nothing goes out.
  if (c.speech_hold > 0 || c.pending_data_bytes > 0) return;
  if (c.key_queue_length > 0) {
    send_next_entry(m);
    return;
  }
  speech_poll(m);
}

}  // namespace vantor
