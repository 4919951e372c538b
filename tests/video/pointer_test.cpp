// The pointing device: buttons and position differences in P51.
#include <gtest/gtest.h>

#include <memory>

#include "video/pointer.h"

namespace vantor {
namespace {

// Drives the pointing device through its strobe and button functions and reads the answers from
// port 51. A rising strobe latches the mouse position for the current axis and puts out the high
// nibble of reference minus position; the falling strobe puts out the low nibble and moves to the
// other axis. Two rise and fall pairs therefore report x and then y. The fixture's helpers set the
// window size, the mouse and the reference registers that the strobes use.
class Pointer : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  // The references are bound to the object that machine owns, so machine has to be declared before
  // them.
  Machine& m = *machine;
  uint8_t& p51 = m.peripheral.ports[51];

  void SetUp() override {
    p51 = 0x30;  // after machine reset: both buttons up
    window(672, 540);
  }
  void window(int32_t width, int32_t height) {
    m.shell.target_width = width;
    m.shell.target_height = height;
  }
  void mouse(int32_t x, int32_t y) {
    m.shell.mouse_x = static_cast<uint16_t>(x);
    m.shell.mouse_y = static_cast<uint16_t>(y);
  }
  void references(int32_t x, int32_t y) {
    // The x reference spans two registers, high byte first: 300 is stored as 1 and 0x2C. The y
    // reference has one.
    m.cpu.registers[36] = static_cast<uint8_t>(x >> 8);
    m.cpu.registers[37] = static_cast<uint8_t>(x & 0xFF);
    m.cpu.registers[38] = static_cast<uint8_t>(y);
  }
  // One rise and one fall: the two nibbles of one axis.
  std::pair<int32_t, int32_t> clock_axis() {
    pointer_strobe_rise(m);
    const int32_t high = p51 & 0x0F;
    pointer_strobe_fall(m);
    return {high, p51 & 0x0F};
  }
};

TEST_F(Pointer, MouseMapsOntoTheDisplayAreaAtFullScale) {
  struct Case {
    int32_t mouse_x, mouse_y, machine_x, machine_y;
  };
  // At this window size a mouse position is halved, then moved by the border: 655 / 2 = 327, less
  // 8 is 319, and 519 / 2 = 259, less 20 is 239.
  const Case cases[] = {{16, 40, 0, 0}, {655, 519, 319, 239}, {336, 270, 160, 115}};
  for (const Case& c : cases) {
    mouse(c.mouse_x, c.mouse_y);
    // The three strobes below leave the axis at y, so each row has to set it back to x.
    m.pointer.pointer_axis = 0;
    pointer_strobe_rise(m);
    pointer_strobe_fall(m);
    pointer_strobe_rise(m);
    EXPECT_EQ(m.pointer.pointer_x, c.machine_x) << c.mouse_x;
    EXPECT_EQ(m.pointer.pointer_y, c.machine_y) << c.mouse_y;
  }
}

TEST_F(Pointer, DifferencesAreClockedOutHighNibbleFirst) {
  struct Case {
    const char* name;
    int32_t mouse_x, mouse_y;  // at full scale machine = mouse / 2 - (8, 20)
    int32_t x_ref, y_ref;
    std::pair<int32_t, int32_t> x_nibbles, y_nibbles;
  };
  const Case cases[] = {
      // 300 - 10 = 290: only the low 8 bits, 0x22, are sent.
      {"x 290", 36, 80, 300, 20, {2, 2}, {0, 0}},
      // 10 - 20 = -10: 0xF6.
      {"y -10", 36, 80, 10, 10, {0, 0}, {0xF, 6}},
      // Over the border every difference is 0.
      {"border", 4, 10, 300, 200, {0, 0}, {0, 0}},
      {"right and bottom border", 660, 530, 300, 200, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    mouse(c.mouse_x, c.mouse_y);
    references(c.x_ref, c.y_ref);
    // The order of these two calls matters: the first clocks x and leaves the axis at y, the
    // second clocks y and returns it to x for the next row.
    EXPECT_EQ(clock_axis(), c.x_nibbles) << c.name;
    EXPECT_EQ(clock_axis(), c.y_nibbles) << c.name;
    // Only the low nibble carries the difference; the button bits must survive the strobes.
    EXPECT_EQ(p51 & 0xF0, 0x30) << c.name;
  }
}

TEST_F(Pointer, FallingEdgeReportsTheLatchedCoordinateAgainstTheCurrentReference) {
  mouse(36, 80);  // machine 10, 20
  references(300, 0);
  pointer_strobe_rise(m);
  mouse(400, 400);  // moving now changes nothing until the next rise
  // The new reference does count, because the falling edge subtracts the latched 10 from the
  // reference of that moment.
  references(0x0100 + 20, 0);  // 276 - 10 = 266 = 0x10A
  pointer_strobe_fall(m);
  EXPECT_EQ(p51 & 0x0F, 0x0A);
  EXPECT_EQ(m.pointer.pointer_axis, 1);

  // Two rises in a row measure the same axis twice.
  pointer_strobe_rise(m);
  mouse(36, 80);
  // Only a fall changes the axis, so this rise measures y again: 80 / 2 - 20 = 20.
  pointer_strobe_rise(m);
  EXPECT_EQ(m.pointer.pointer_y, 20);
  EXPECT_EQ(m.pointer.pointer_axis, 1);
}

TEST_F(Pointer, BeforeTheFirstFrameOnlyTheFallingEdgeReports) {
  window(0, 0);
  mouse(100, 100);
  // With no window size the position is 168, 135 wherever the mouse is, so the differences are
  // 0x21 and 0x43.
  references(168 + 0x21, 135 + 0x43);
  p51 = 0x3C;
  pointer_strobe_rise(m);
  // The rise latches the position but leaves the port alone. The falls then send the low nibbles 1
  // and 3 and keep the upper 0x30.
  EXPECT_EQ(p51, 0x3C);
  EXPECT_EQ(m.pointer.pointer_x, 168);
  pointer_strobe_fall(m);
  EXPECT_EQ(p51, 0x31);
  EXPECT_EQ(m.pointer.pointer_axis, 1);
  pointer_strobe_rise(m);
  pointer_strobe_fall(m);
  EXPECT_EQ(p51, 0x33);
  EXPECT_EQ(m.pointer.pointer_axis, 0);
}

TEST_F(Pointer, ButtonsClearTheirBitWhileHeld) {
  // Button 1 is bit 0x10 and button 2 bit 0x20, both low while held. The remaining bits, 0xC5,
  // must stay as they are throughout.
  p51 = 0xF5;
  pointer_button(m, 1, true);
  EXPECT_EQ(p51, 0xE5);
  pointer_button(m, 2, true);
  EXPECT_EQ(p51 & 0x30, 0x00);
  EXPECT_EQ(p51, 0xC5);
  pointer_button(m, 3, true);  // no third button
  EXPECT_EQ(p51, 0xC5);
  pointer_button(m, 1, false);
  EXPECT_EQ(p51, 0xD5);
  pointer_button(m, 2, false);
  EXPECT_EQ(p51, 0xF5);
}

}  // namespace
}  // namespace vantor
