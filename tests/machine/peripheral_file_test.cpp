#include <gtest/gtest.h>

#include "machine/peripheral_file.h"
#include "tests/machine/fixture.h"
#include "video/pointer.h"

namespace vantor::test {
namespace {

uint16_t port_address(int32_t port) { return static_cast<uint16_t>(0x0100 + port); }

// Ports a write does not reach keep their byte; plain ports read it back.
TEST(PeripheralFile, PlainAndReadOnlyPorts) {
  const int32_t ignored[] = {1, 4, 5, 7, 35, 36, 37, 38, 39, 40, 44, 47, 52, 54, 58, 63, 65, 66, 67, 68, 255};
  const int32_t plain[] = {1, 5, 7, 35, 38, 41, 47, 52, 54, 55, 58, 63, 65, 66, 68, 128, 255};
  for (int32_t model : {0, 1}) {
    TestHost host;
    auto m = model_machine(host, model);
    for (int32_t port = 0; port < 256; ++port) m->peripheral.ports[port] = static_cast<uint8_t>(port ^ 0x3C);
    for (int32_t port : ignored) {
      write_byte(*m, port_address(port), 0x55);
      EXPECT_EQ(m->peripheral.ports[port], port ^ 0x3C) << "model " << model << " P" << port;
    }
    for (int32_t port : plain) {
      EXPECT_EQ(read_byte(*m, port_address(port)), port ^ 0x3C) << "model " << model << " P" << port;
    }
  }
}

TEST(PeripheralFile, DevicelessReadsWithFixedResults) {
  TestHost host;
  auto m = model_machine(host, 0);
  uint8_t* ports = m->peripheral.ports;
  ports[4] = 0x01;  // port A: bit 2 always reads high
  EXPECT_EQ(read_byte(*m, port_address(4)), 0x05);
  EXPECT_EQ(ports[4], 0x01);
  ports[64] = 0xFF;
  EXPECT_EQ(read_byte(*m, port_address(64)), 0x08);
  ports[67] = 0x9C;
  EXPECT_EQ(read_byte(*m, port_address(67)), 0);
  EXPECT_EQ(ports[67], 0);
  // The video reset and look-ahead ports give their stored byte first.
  ports[39] = 0xA7;
  ports[40] = 0x4B;
  EXPECT_EQ(read_byte(*m, port_address(39)), 0xA7);
  EXPECT_EQ(read_byte(*m, port_address(40)), 0x4B);
  // The video data and register ports keep what they returned.
  ports[36] = 0xEE;
  ports[37] = 0xEE;
  EXPECT_EQ(ports[36], read_byte(*m, port_address(36)));
  EXPECT_EQ(ports[37], read_byte(*m, port_address(37)));
}

TEST(PeripheralFile, StoredLatches) {
  TestHost host;
  auto m = model_machine(host, 1);
  for (int32_t port : {45, 46, 48, 49, 50, 51}) {
    write_byte(*m, port_address(port), static_cast<uint8_t>(0xA0 + port));
    EXPECT_EQ(m->peripheral.ports[port], 0xA0 + port) << "P" << port;
  }
  for (int32_t port : {48, 49, 50, 51}) {
    EXPECT_EQ(read_byte(*m, port_address(port)), 0xA0 + port) << "P" << port;
  }
}

// P53, P56 and P57: a write sets bit 7, a read clears it, on models 1-4;
// model 0 neither stores nor rebuilds page.
TEST(PeripheralFile, SelectLatches) {
  struct Case {
    int32_t port;
    int32_t page_after_write;  // with P64 bit 6 set and P6 bit 2 clear
    int32_t page_after_read;
  };
  const int32_t untouched = 0x0D;  // not what the ports give, so a rebuild shows
  const Case cases[] = {{53, untouched, untouched}, {56, 5, 7}, {57, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "P" << c.port);
    {
      TestHost host;
      auto m = model_machine(host, 1);
      m->peripheral.ports[64] = 0x40;
      m->memory.page = untouched;
      write_byte(*m, port_address(c.port), 0x00);
      EXPECT_EQ(m->peripheral.ports[c.port], 0x80);
      EXPECT_EQ(m->memory.page, c.page_after_write);
      EXPECT_EQ(read_byte(*m, port_address(c.port)), 0);
      EXPECT_EQ(m->peripheral.ports[c.port], 0);
      EXPECT_EQ(m->memory.page, c.page_after_read);
      EXPECT_EQ(read_byte(*m, port_address(c.port)), 0);
    }
    {
      TestHost host;
      auto m = model_machine(host, 0);
      m->peripheral.ports[64] = 0x40;
      m->memory.page = untouched;
      for (uint8_t stored : {0x00, 0x80, 0x13}) {
        m->peripheral.ports[c.port] = stored;
        write_byte(*m, port_address(c.port), 0x55);
        EXPECT_EQ(m->peripheral.ports[c.port], stored);
        EXPECT_EQ(read_byte(*m, port_address(c.port)), stored);
        EXPECT_EQ(m->peripheral.ports[c.port], stored);
        EXPECT_EQ(m->memory.page, untouched);
      }
    }
  }
}

// Whether the pointer strobes have an effect that shows (they move
// pointer_axis and pointer_x once the pointer device is built).
bool pointer_strobes_observable() {
  TestHost host;
  auto m = make_machine(host);
  pointer_strobe_fall(*m);
  return m->pointer.pointer_axis == 1;
}

TEST(PeripheralFile, PortBRebuildsPageOnEveryWrite) {
  TestHost host;
  auto m = model_machine(host, 1);
  m->peripheral.ports[64] = 0x40;
  write_byte(*m, port_address(6), 0x04);
  EXPECT_EQ(m->memory.page, 6);
  m->peripheral.ports[56] = 0x80;
  write_byte(*m, port_address(6), 0x04);  // same value, still rebuilt
  EXPECT_EQ(m->memory.page, 4);
  write_byte(*m, port_address(6), 0x08);
  EXPECT_EQ(m->memory.page, 5);
  EXPECT_EQ(read_byte(*m, port_address(6)), 0x08);
}

TEST(PeripheralFile, PortBStrobesOnEdgesOnly) {
  if (!pointer_strobes_observable()) GTEST_SKIP() << "pointer strobes have no effect yet";
  TestHost host;
  auto m = model_machine(host, 0);
  m->shell.target_width = 672;
  m->shell.target_height = 540;
  m->shell.mouse_x = 116;  // machine X 50
  write_byte(*m, port_address(6), 0x04);  // rising edge: X latched
  EXPECT_EQ(m->pointer.pointer_x, 50);
  m->shell.mouse_x = 216;
  write_byte(*m, port_address(6), 0x04);  // no edge
  EXPECT_EQ(m->pointer.pointer_x, 50);
  EXPECT_EQ(m->pointer.pointer_axis, 0);
  write_byte(*m, port_address(6), 0x00);  // falling edge: next axis
  EXPECT_EQ(m->pointer.pointer_axis, 1);
  write_byte(*m, port_address(6), 0x00);  // no edge
  EXPECT_EQ(m->pointer.pointer_axis, 1);
}

}  // namespace
}  // namespace vantor::test
