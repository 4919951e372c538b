// The mouse as the pointing device.  Each pair of P6 bit 2 edges clocks one
// 8-bit difference out through P51 bits 0-3, high nibble at the rising edge
// and low nibble at the falling edge, X and Y in turn.  The difference is
// the reference position the software keeps (X in R36:R37, Y in R38) minus
// the mouse position in machine pixels, or 0 while the mouse is over the
// border.
#include "video/pointer.h"
#include "machine/ports.h"

namespace vantor {

namespace {

constexpr int32_t BUTTON_1_BIT = 0x10;
constexpr int32_t BUTTON_2_BIT = 0x20;

// 336 machine pixels across a whole frame line and 270 frame lines; the
// display area starts one border column (8 pixels) and 20 lines in.
int32_t machine_x(const Machine& m) { return m.shell.mouse_x * 336 / m.shell.target_width - 8; }
int32_t machine_y(const Machine& m) { return m.shell.mouse_y * 270 / m.shell.target_height - 20; }

int32_t x_difference(const Machine& m) {
  const int32_t reference = m.cpu.registers[36] * 256 + m.cpu.registers[37];
  const int32_t x = m.pointer.pointer_x;
  return x >= 0 && x <= 319 ? reference - x : 0;
}

int32_t y_difference(const Machine& m) {
  const int32_t reference = m.cpu.registers[38];
  const int32_t y = m.pointer.pointer_y;
  return y >= 0 && y <= 239 ? reference - y : 0;
}

void set_nibble(Machine& m, int32_t nibble) {
  uint8_t& p51 = m.peripheral.ports[POINTER_PORT];
  p51 = static_cast<uint8_t>((p51 & 0xF0) | (nibble & 0x0F));
}

}  // namespace

void pointer_button(Machine& m, int32_t button, bool pressed) {
  const int32_t bit = button == 1 ? BUTTON_1_BIT : button == 2 ? BUTTON_2_BIT : 0;
  uint8_t& p51 = m.peripheral.ports[POINTER_PORT];
  // A button bit reads 1 while the button is up.
  p51 = static_cast<uint8_t>(pressed ? (p51 & ~bit) : (p51 | bit));
}

void pointer_strobe_rise(Machine& m) {
  // No frame presented yet: no rectangle to measure against.
  if (m.shell.target_width == 0 || m.shell.target_height == 0) {
    return;
  }
  int32_t d = 0;
  if (m.pointer.pointer_axis == 0) {
    m.pointer.pointer_x = machine_x(m);
    d = x_difference(m);
  } else {
    m.pointer.pointer_y = machine_y(m);
    d = y_difference(m);
  }
  set_nibble(m, d >> 4);
}

void pointer_strobe_fall(Machine& m) {
  // Reports from the coordinate latched at the rising edge, against the
  // reference as it stands now.
  int32_t d = 0;
  if (m.pointer.pointer_axis == 0) {
    m.pointer.pointer_axis = 1;
    d = x_difference(m);
  } else {
    m.pointer.pointer_axis = 0;
    d = y_difference(m);
  }
  set_nibble(m, d);
}

}  // namespace vantor
