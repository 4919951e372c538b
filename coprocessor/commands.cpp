// The co-processor's command set: what a byte from the CPU does, and where
// the data bytes that follow some commands go.
#include <string>

#include "coprocessor/charset.h"
#include "coprocessor/coprocessor.h"
#include "coprocessor/printer.h"
#include "core/wrapping.h"
#include "speech/speech.h"
#include "machine/ports.h"

namespace vantor {

namespace {

// Shows "fonction N" (with " non prevue" for a command the co-processor
// does not know) in a "TMS704x" box, unless a message has been shown since
// the last reset.  The host's call returns once the user has closed the box,
// so the command goes on only then.  Returns whether the box was shown.
bool show_message_once(Machine& m, int32_t command, bool unknown) {
  Coprocessor& c = m.coprocessor;
  if (c.message_shown > 0) return false;
  c.message_shown = 1;
  std::string text = "fonction " + std::to_string(command);
  if (unknown) text += " non prevue";
  if (m.host != nullptr) m.host->show_message(false, text, "TMS704x");
  return true;
}

void reset_and_report(Machine& m) {
  coprocessor_reset(m);
  key_queue_push(m, RESET_DONE);
}

// Starts a speech transfer of 24 bytes from a freshly reset synthesizer.
void start_speech_transfer(Machine& m) {
  m.coprocessor.speech_hold = 0;
  m.coprocessor.pending_data_bytes = 24;
  speech_reset(m);
}

void send_charset(Machine& m) {
  const uint8_t* table =
      m.config.machine_model != 0 ? charset_table_extended : charset_table_model0;
  key_queue_push(m, CHARSET_FOLLOWS);
  for (int32_t i = 0; i < CHARSET_TABLE_SIZE; ++i) key_queue_push(m, table[i]);
}

}  // namespace

void process_command(Machine& m) {
  Coprocessor& c = m.coprocessor;
  const int32_t command = m.peripheral.ports[COPROCESSOR_DATA_PORT];
  const bool model0 = m.config.machine_model == 0;
  c.current_command = command;
  c.pending_data_bytes = 0;

  switch (command) {
    case 0:
      reset_and_report(m);
      break;
    case 1:
    case 8:
      speech_reset(m);
      break;
    case 2:
      key_queue_push(m, KEY_FOLLOWS);
      key_queue_push(m, c.last_key_code & 0xFF);
      break;
    case 3:
      key_queue_push(m, KEY_FOLLOWS);
      key_queue_push(m, 255);
      break;
    case 4:
      key_queue_push(m, COMMAND4_REPLY);
      break;
    case 5:
      c.pending_data_bytes = 1;  // the next byte goes to the printer
      break;
    case 6:
      c.pending_data_bytes = 5;  // the next five bytes are taken and ignored
      break;
    case 7:
    case 12:
      if (model0) {
        reset_and_report(m);
      } else {
        show_message_once(m, command, false);
      }
      break;
    case 9:
      start_speech_transfer(m);
      break;
    case 10:
      c.speech_hold = 0;
      c.pending_data_bytes = 8;
      break;
    case 11:
      send_charset(m);
      break;
    case 13:
      // With current_command 13 the 24 bytes of the transfer are ignored.
      if (!model0 && show_message_once(m, command, false)) start_speech_transfer(m);
      break;
    default:
      if (command <= 23) {
        show_message_once(m, command, false);
      } else if (show_message_once(m, command, true)) {
        reset_and_report(m);
      }
      break;
  }
}

void process_data_byte(Machine& m) {
  Coprocessor& c = m.coprocessor;
  const uint8_t byte = m.peripheral.ports[COPROCESSOR_DATA_PORT];
  // A count restored from a snapshot may be anything; it wraps, never overflows.
  c.pending_data_bytes = wrapping_add(c.pending_data_bytes, -1);
  switch (c.current_command) {
    case 5:
      printer_output(m, byte);
      break;
    case 9:
    case 10:
      speech_write_byte(m, byte);
      break;
    default:
      break;  // consumed so the link stays in step
  }
}

}  // namespace vantor
