// Host key events to the machine key code of the key currently held.
#include "coprocessor/keyboard.h"

#include "coprocessor/coprocessor.h"

namespace vantor {

namespace {

constexpr int32_t KEY_LEFT = 4;
constexpr int32_t KEY_RIGHT = 2;
constexpr int32_t KEY_SPACE = 6;
constexpr int32_t KEY_CONTROL = 8;
constexpr int32_t KEY_CAPS_LOCK = 9;
constexpr int32_t KEY_HIGH = 15;
constexpr int32_t KEY_SHIFT = 32;
constexpr int32_t LAST_KEY_INDEX = 62;
constexpr int32_t NO_KEY_INDEX = 63;
constexpr int32_t NO_KEY_CODE = 4;

// The lowest key index held, or -1.
int32_t lowest_held_key(const Keyboard& k) {
  for (int32_t i = 0; i < 64; ++i) {
    if (k.keys_down[i]) return i;
  }
  return -1;
}

void look_up_and_report(Machine& m, int32_t key_index) {
  m.keyboard.last_key_index = key_index;
  report_key_code(m, key_code_lookup(m, key_index));
}

}  // namespace

void keyboard_reset(Machine& m) {
  Keyboard& k = m.keyboard;
  for (int32_t& down : k.keys_down) down = 0;
  k.last_key_index = NO_KEY_INDEX;
  k.caps_lock = 0;
  k.shift_latch = 0;
  k.control_latch = 0;
  k.high_latch = 0;
}

int32_t key_code_lookup(Machine& m, int32_t key_index) {
  Keyboard& k = m.keyboard;
  bool modifier = true;
  switch (key_index) {
    case KEY_SHIFT:
      k.shift_latch = 1;
      break;
    case KEY_CONTROL:
      k.control_latch = 1;
      k.high_latch = 0;
      break;
    case KEY_HIGH:
      k.high_latch = 1;
      k.control_latch = 0;
      break;
    case KEY_CAPS_LOCK:
      k.caps_lock = 1 - k.caps_lock;
      modifier = false;
      break;
    default:
      modifier = false;
      break;
  }

  // High wins over control, control over shifted; caps lock and shift cancel.
  int32_t column = 0;
  if (k.caps_lock + k.shift_latch == 1) column = 1;
  if (k.control_latch == 1) column = 2;
  if (k.high_latch == 1) column = 3;

  // The latches are one-shot: they apply to the next ordinary key only.
  if (!modifier) {
    k.shift_latch = 0;
    k.control_latch = 0;
    k.high_latch = 0;
  }
  return key_code_table[key_index & 63][column];
}

void report_key_code(Machine& m, int32_t code) {
  Coprocessor& c = m.coprocessor;
  c.idle_countdown = IDLE_COUNTDOWN_RELOAD;
  if (code == c.last_key_code) return;
  c.last_key_code = code;
  key_queue_push(m, KEY_FOLLOWS);
  key_queue_push(m, code);
}

void host_key_event(Machine& m, int32_t virtual_key, bool down) {
  Keyboard& k = m.keyboard;
  const int32_t key_index = host_key_table[virtual_key & 0xFF];
  if (key_index > LAST_KEY_INDEX) return;
  k.keys_down[key_index] = down ? 1 : 0;

  if (down) {
    // Left with Right held, or Right with Left held, reads as the space bar.
    int32_t pressed = key_index;
    if (key_index == KEY_LEFT && k.keys_down[KEY_RIGHT]) pressed = KEY_SPACE;
    if (key_index == KEY_RIGHT && k.keys_down[KEY_LEFT]) pressed = KEY_SPACE;
    look_up_and_report(m, pressed);
    return;
  }

  const int32_t held = lowest_held_key(k);
  if (held < 0) {
    report_key_code(m, NO_KEY_CODE);
    return;
  }
  if (held == k.last_key_index) return;
  look_up_and_report(m, held);
}

}  // namespace vantor
