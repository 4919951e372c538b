// The register port's POINTER interpreter and the two data-port accumulators.
#include <gtest/gtest.h>

#include <memory>

#include "video/video_processor.h"

namespace vantor {
namespace {

class VideoPorts : public ::testing::Test {
 protected:
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  Machine& m = *machine;
  int32_t* r = m.video.video_registers;

  // The usual sequence: POINTER 1, low byte, POINTER 2, high byte.
  void set_access_address(int32_t address) {
    video_register_write(m, 0x01);
    video_register_write(m, static_cast<uint8_t>(address & 0xFF));
    video_register_write(m, 0x02);
    video_register_write(m, static_cast<uint8_t>(address >> 8));
  }

  // Then the base register's number as POINTER, followed by any byte.
  void load_base(int32_t reg, int32_t address_before) {
    set_access_address(address_before);
    video_register_write(m, static_cast<uint8_t>(reg));
    video_register_write(m, 0xEE);
  }
};

TEST_F(VideoPorts, BaseRegistersCopyTheAccessAddressPlusTheirOffset) {
  struct Case {
    int32_t reg;
    int32_t offset;
  };
  const Case cases[] = {{BAMT, 1},  {BAMP, 1},  {BAPA, 1},  {BAGC0, 2},
                        {BAGC1, 2}, {BAGC2, 2}, {BAGC3, 2}, {BAMTF, 1}};
  for (const Case& c : cases) {
    load_base(c.reg, 0x1234);
    EXPECT_EQ(r[c.reg], 0x1234 + c.offset) << "VR" << c.reg;
    EXPECT_EQ(r[POINTER], 0) << "VR" << c.reg;
    // The sum is reduced to 16 bits.
    load_base(c.reg, 0xFFFF);
    EXPECT_EQ(r[c.reg], c.offset - 1) << "VR" << c.reg;
  }
  // Byte registers take the byte itself.
  for (int32_t reg : {CM1, CM2, CM3, CM4}) {
    video_register_write(m, static_cast<uint8_t>(reg));
    video_register_write(m, static_cast<uint8_t>(0xA0 + reg));
    EXPECT_EQ(r[reg], 0xA0 + reg);
  }
}

TEST_F(VideoPorts, ReturnAddressKeepsPointerUntilAMemoryAccess) {
  set_access_address(0x4000);
  video_register_write(m, 0x90);
  for (int32_t i = 0; i < 3; ++i) {
    r[BAMP] = 0;
    m.video.pending_reload = 0;
    video_register_write(m, static_cast<uint8_t>(i));
    EXPECT_EQ(r[BAMP], 0x4001);
    EXPECT_EQ(m.video.pending_reload, 2);
    EXPECT_EQ(r[POINTER], 0x90);
  }
  video_data_write(m, 0x55);
  EXPECT_EQ(r[POINTER], 0);
}

TEST_F(VideoPorts, PointerToStatusStoresNothingButClearsPointer) {
  set_access_address(0x1234);
  r[STATUS] = 0x48;
  int32_t before[18];
  std::copy(r, r + 18, before);
  video_register_write(m, 0x03);
  video_register_write(m, 0x55);
  for (int32_t i = 0; i < 18; ++i) {
    EXPECT_EQ(r[i], before[i]) << "VR" << i;
  }
  // POINTER was 0 before and is 0 again: the next byte is a new POINTER.
  video_register_write(m, 0x07);
  EXPECT_EQ(r[POINTER], 0x07);
}

TEST_F(VideoPorts, WriteAndReadTakeOppositeNibbles) {
  r[address_high] = 0x77;
  video_register_write(m, 0x12);
  video_register_write(m, 0x33);
  EXPECT_EQ(r[address_low], 0x33);
  EXPECT_EQ(r[address_high], 0x77);
  // Reads never clear POINTER, so the same register reads again and again.
  EXPECT_EQ(video_register_read(m), 0x77);
  EXPECT_EQ(video_register_read(m), 0x77);
  EXPECT_EQ(r[POINTER], 0x12);
  // A 16-bit register reads as its low byte; with register address 0 the
  // read takes the return address.
  r[BAMP] = 0xABCD;
  r[POINTER] = 0x90;
  EXPECT_EQ(video_register_read(m), 0xCD);
}

TEST_F(VideoPorts, FirstReadAfterBampLoadStartsBeforeBampWithoutLookahead) {
  struct Case {
    int32_t bamp;
    bool lookahead;
    uint8_t expected;
    int32_t acmp_after;
  };
  m.video.vram_mask = 0xFFFF;
  m.video.vram[0x0FFF] = 0x11;
  m.video.vram[0x1000] = 0x22;
  m.video.vram[0xFFFF] = 0x33;
  m.video.vram[0x0000] = 0x44;
  const Case cases[] = {
      {0x1000, false, 0x11, 0x1000},
      {0x1000, true, 0x22, 0x1001},
      // BAMP 0 minus 1 reads the last byte under the mask, then counts to 0.
      {0x0000, false, 0x33, 0x0000},
      {0x0000, true, 0x44, 0x0001},
  };
  for (const Case& c : cases) {
    load_base(BAMP, (c.bamp - 1) & 0xFFFF);
    r[BAMTF] = 0x8000;
    if (c.lookahead) {
      set_lookahead(m);
    }
    EXPECT_EQ(video_data_read(m), c.expected) << std::hex << c.bamp << " " << c.lookahead;
    EXPECT_EQ(r[ACMP], c.acmp_after);
    EXPECT_EQ(m.video.lookahead, 0);  // every read clears it
    EXPECT_EQ(m.video.pointer_swap, 0);
  }
}

TEST_F(VideoPorts, FirstAccessDecidesWhichAccumulatorServesWhich) {
  m.video.vram_mask = 0xFFFF;
  r[BAMTF] = 0xF000;
  r[ACMP] = 0x3000;
  m.video.vram[0x0100] = 0x5A;
  set_access_address(0x0100);
  EXPECT_EQ(video_data_read(m), 0x5A);  // reads now follow ACMPXY
  EXPECT_EQ(m.video.pointer_swap, 1);
  video_data_write(m, 0xC3);  // and writes go through ACMP
  EXPECT_EQ(m.video.vram[0x3000], 0xC3);
  EXPECT_EQ(r[ACMP], 0x3001);
  EXPECT_EQ(r[ACMPXY], 0x0101);

  // The other way round: a first write after the access address is loaded.
  set_access_address(0x0200);
  video_data_write(m, 0x66);
  EXPECT_EQ(m.video.vram[0x0200], 0x66);
  EXPECT_EQ(m.video.pointer_swap, 0);
  m.video.vram[0x3001] = 0x99;
  EXPECT_EQ(video_data_read(m), 0x99);
}

TEST_F(VideoPorts, AcmpReturnsToBampAtBamtf) {
  m.video.vram_mask = 0xFFFF;
  load_base(BAMTF, 0x0203);  // BAMTF 0x0204
  load_base(BAMP, 0x01FF);   // BAMP 0x0200
  // A first write after the BAMP load makes writes go through ACMP.
  for (uint8_t b : {1, 2, 3, 4, 5}) {
    video_data_write(m, b);
  }
  EXPECT_EQ(m.video.vram[0x0200], 5);
  EXPECT_EQ(m.video.vram[0x0201], 2);
  EXPECT_EQ(m.video.vram[0x0203], 4);
  EXPECT_EQ(m.video.vram[0x0204], 0);
  EXPECT_EQ(r[ACMP], 0x0201);

  // An ACMP already past BAMTF runs on through 0xFFFF to 0.
  r[ACMP] = 0xFFFF;
  video_data_write(m, 0x77);
  EXPECT_EQ(m.video.vram[0xFFFF], 0x77);
  EXPECT_EQ(r[ACMP], 0x0000);
}

TEST_F(VideoPorts, HalfMaskAliasesTheUpperHalfButAccumulatorsCountOn) {
  m.video.vram_mask = 0x7FFF;
  set_access_address(0x7FFF);
  for (uint8_t b : {0xA1, 0xA2}) {
    video_data_write(m, b);
  }
  EXPECT_EQ(m.video.vram[0x7FFF], 0xA1);
  EXPECT_EQ(m.video.vram[0x0000], 0xA2);  // address 0x8000
  EXPECT_EQ(m.video.vram[0x8000], 0x00);
  EXPECT_EQ(r[ACMPXY], 0x8001);

  r[ACMPXY] = 0xFFFF;
  video_data_write(m, 0xA3);
  EXPECT_EQ(m.video.vram[0x7FFF], 0xA3);
  EXPECT_EQ(r[ACMPXY], 0x0000);
}

TEST_F(VideoPorts, ResetClearsMemoryRegistersAndAccessState) {
  m.video.vram_mask = 0x7FFF;
  std::fill(std::begin(m.video.vram), std::end(m.video.vram), 0x5A);
  std::fill(r, r + 18, 0x1234);
  m.video.pointer_swap = 1;
  m.video.pending_reload = 2;
  m.video.lookahead = 1;
  m.video.border_colour = 5;
  m.video.blink_phase = 1;
  m.video.row_address = 0x4321;
  m.video.background_colour = 3;

  video_reset(m);
  for (int32_t a = 0; a < 65536; ++a) {
    ASSERT_EQ(m.video.vram[a], 0) << a;
  }
  for (int32_t i = 0; i < 18; ++i) {
    EXPECT_EQ(r[i], 0) << "VR" << i;
  }
  EXPECT_EQ(m.video.pointer_swap, 0);
  EXPECT_EQ(m.video.pending_reload, 0);
  EXPECT_EQ(m.video.lookahead, 0);
  EXPECT_EQ(m.video.border_colour, 0);
  EXPECT_EQ(m.video.blink_phase, 0);
  // The renderer's frame-in-progress fields are left alone.
  EXPECT_EQ(m.video.row_address, 0x4321);
  EXPECT_EQ(m.video.background_colour, 3);
  EXPECT_EQ(m.video.vram_mask, 0x7FFF);
}

}  // namespace
}  // namespace vantor
