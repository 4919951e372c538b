/*
 * Checks how memory.page follows from the model, the first drive and ports 64, 6, 56 and 57. The
 * first test stores the ports directly and calls recompute_page, so no port write has a side
 * effect on the result; the second goes through the bus, where the write itself must rebuild page.
 */
#include <gtest/gtest.h>

#include "tests/machine/fixture.h"

namespace vantor::test {
namespace {

// recompute_page over every input that reaches it, on both variants.
TEST(RecomputePage, BankTable) {
  struct Case {
    int32_t model;
    int32_t disk;
    uint8_t p64, p6, p56, p57;
    int32_t page;
  };
  // Bits 4 and 5 of P64 become 8 and 16 in page. With bit 6 clear the bank is 1, or 0 on models
  // 1-4 if P6 bit 2 is set. With it set, those models take the pair 4/5 for P56 bit 7, else 2/3
  // for P57 bit 7, else 6/7, and P6 bit 2 picks the even one. Model 0 takes 6, or 4 with a drive.
  const Case cases[] = {
      {0, 0, 0x00, 0x00, 0x00, 0x00, 1},
      {0, 0, 0x00, 0x04, 0x80, 0x80, 1},  // P6, P56 and P57 mean nothing on model 0
      {0, 0, 0x40, 0x00, 0x00, 0x00, 6},
      {0, 1, 0x40, 0x00, 0x00, 0x00, 4},
      {0, 1, 0x40, 0x04, 0x80, 0x00, 4},
      {0, 0, 0x10, 0x00, 0x00, 0x00, 9},
      {0, 0, 0x20, 0x00, 0x00, 0x00, 17},
      {0, 0, 0xFF, 0x00, 0x00, 0x00, 30},
      {1, 0, 0x00, 0x00, 0x00, 0x00, 1},
      {1, 0, 0x00, 0x04, 0x80, 0x80, 0},
      {2, 0, 0x40, 0x00, 0x80, 0x80, 5},
      {2, 0, 0x40, 0x04, 0x80, 0x00, 4},
      {3, 0, 0x40, 0x00, 0x7F, 0x80, 3},
      {3, 1, 0x40, 0x04, 0x00, 0x80, 2},
      {4, 0, 0x40, 0x00, 0x00, 0x7F, 7},
      {4, 0, 0x40, 0x04, 0x00, 0x00, 6},
      {1, 0, 0xBF, 0x00, 0x00, 0x00, 25},
      {1, 0, 0xFF, 0x00, 0x00, 0x00, 31},
      {1, 0, 0x30, 0x04, 0x00, 0x00, 24},
  };
  for (const Case& c : cases) {
    TestHost host;
    auto m = model_machine(host, c.model, Options{.disk = c.disk});
    m->peripheral.ports[64] = c.p64;
    m->peripheral.ports[6] = c.p6;
    m->peripheral.ports[56] = c.p56;
    m->peripheral.ports[57] = c.p57;
    recompute_page(*m);
    EXPECT_EQ(m->memory.page, c.page) << "model " << c.model << " disk " << c.disk << " P64 "
                                      << int(c.p64) << " P6 " << int(c.p6) << " P56 "
                                      << int(c.p56) << " P57 " << int(c.p57);
  }
}

// The bank control port as the CPU writes it: stored with bits held high
// when no disk drive is fitted, read back as 8.
TEST(RecomputePage, BankControlPortWrites) {
  struct Case {
    int32_t model;
    int32_t disk;
    uint8_t written, stored;
    int32_t page;
  };
  // Without a drive a written 0x00 is stored as 0xBF, which leaves bit 6 clear and gives 16 + 8 +
  // 1 = 25. With a drive 0x50 is stored as written, and model 2 gets 8 + 7 = 15.
  const Case cases[] = {
      {0, 0, 0xFF, 0xFF, 30}, {0, 0, 0x00, 0xBF, 25}, {0, 1, 0x00, 0x00, 1},
      {0, 1, 0x40, 0x40, 4},  {2, 0, 0x00, 0xBF, 25}, {2, 1, 0x50, 0x50, 15},
  };
  for (const Case& c : cases) {
    TestHost host;
    auto m = model_machine(host, c.model, Options{.disk = c.disk});
    write_byte(*m, 0x0140, c.written);
    EXPECT_EQ(m->peripheral.ports[64], c.stored) << "model " << c.model << " wrote " << int(c.written);
    EXPECT_EQ(m->memory.page, c.page) << "model " << c.model << " wrote " << int(c.written);
    EXPECT_EQ(read_byte(*m, 0x0140), 0x08);
  }
}

}  // namespace
}  // namespace vantor::test
