// Co-processor link, KeyQueue, keyboard and printer state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vantor {

constexpr int32_t KEY_QUEUE_CAPACITY = 2000;

// KeyQueue messages: 256 plus the byte the CPU receives.
constexpr int32_t KEY_FOLLOWS = 257;
constexpr int32_t SPEECH_LOW = 259;
constexpr int32_t SPEECH_DONE = 260;
constexpr int32_t CHARSET_FOLLOWS = 263;
constexpr int32_t RESET_DONE = 264;
constexpr int32_t COMMAND4_REPLY = 265;
constexpr int32_t IDLE_TIMEOUT = 267;

struct Coprocessor {
  // Stored in a snapshot in this order.
  int32_t pending_data_bytes = 0;
  int32_t speech_hold = 0;
  int32_t last_key_code = 4;
  int32_t link_state = 0;  // 0 idle, 1 waiting for the CPU's ack, 2 waiting for its strobe to drop
  int32_t key_queue_length = 0;
  int32_t coprocessor_spare = 0;
  int32_t idle_countdown = 5892000;
  int32_t current_command = 0;
  int32_t key_queue_entries[KEY_QUEUE_CAPACITY] = {};  // the first 320 are stored
  // Not stored.
  int32_t message_shown = 0;
};

struct Keyboard {
  int32_t keys_down[64] = {};
  int32_t last_key_index = 63;
  int32_t caps_lock = 0;
  int32_t shift_latch = 0;
  int32_t control_latch = 0;
  int32_t high_latch = 0;
};

// The printer file stays open from the first printed byte until the Machine
// goes away.
struct Printer {
  std::FILE* printer_file = nullptr;
  std::string printer_path;
  // The file is shared with other instances of the program printing into
  // the same folder: each line is written under an exclusive lock on the
  // file, so lines never interleave byte by byte.  While another instance
  // holds it mid-line, this one's bytes wait in `pending`.
  bool line_locked = false;
  std::string pending;
  // Bytes that could not be written (no file, a full disk), and whether
  // the machine's user has been told: once per run.
  int64_t bytes_lost = 0;
  bool failure_reported = false;

  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  // Writes what waits for the lock, then closes the file.
  ~Printer();
};

}  // namespace vantor
