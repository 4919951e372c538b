// The peripheral file by name: ports P0 to P255 at bus addresses
// 0x0100 + n, and the bits of them the machine gives a meaning.  Every
// module names its ports and bits from here.
//
//   P0   IOCNT0           bit 0/1 INT1 enable/flag (co-processor link)
//                         bit 2/3 INT2 enable/flag (timer 1)
//                         bit 4/5 INT3 enable/flag
//   P2   timer 1          write: reload - 1; read: the count
//   P3   timer 1          write: control; read: the capture
//   P4   port A           bit 0 the co-processor's answer; bit 2 reads 1
//   P6   port B           bit 0 strobe, bit 1 acknowledge (co-processor link),
//                         bit 2 pointer strobe and bank pair, bit 3 speaker
//   P36  video data       read
//   P37  video register   read
//   P39  video reset      read: resets the video processor
//   P40  look-ahead       read: starts it
//   P45  video register   write
//   P46  video data       write
//   P48  co-processor data latch
//   P51  pointer port     low nibble position, bits 4-5 buttons
//   P53  display mode     bit 7 monochrome (models 1-4)
//   P56  disk cartridge   bit 7 selected (models 1-4)
//   P57  system ROM       bit 7 selected (models 1-4)
//   P64  bank control     bit 4 extension window, bit 5 extension ROM,
//                         bit 6 bank select
//   P67  reads 0
#pragma once

#include <cstdint>

namespace vantor {

constexpr uint16_t PORT_BASE = 0x0100;  // bus address of port P0

// Port numbers.
constexpr uint8_t IOCNT0 = 0;
constexpr uint8_t TIMER_DATA_PORT = 2;
constexpr uint8_t TIMER_CONTROL_PORT = 3;
constexpr uint8_t PORT_A = 4;
constexpr uint8_t PORT_B = 6;
constexpr uint8_t VIDEO_DATA_READ_PORT = 36;
constexpr uint8_t VIDEO_REGISTER_READ_PORT = 37;
constexpr uint8_t VIDEO_RESET_PORT = 39;
constexpr uint8_t LOOKAHEAD_PORT = 40;
constexpr uint8_t VIDEO_REGISTER_WRITE_PORT = 45;
constexpr uint8_t VIDEO_DATA_WRITE_PORT = 46;
constexpr uint8_t COPROCESSOR_DATA_PORT = 48;
constexpr uint8_t POINTER_PORT = 51;
constexpr uint8_t DISPLAY_MODE_PORT = 53;
constexpr uint8_t DISK_SELECT_PORT = 56;
constexpr uint8_t SYSTEM_ROM_SELECT_PORT = 57;
constexpr uint8_t BANK_CONTROL_PORT = 64;
constexpr uint8_t CLEARED_ON_READ_PORT = 67;

// The ports with the short names the firmware's hardware.inc gives them
// and what each one is, for the debugger's port view.
struct NamedPort {
  uint8_t port;
  const char* name;
  const char* what;
};
constexpr NamedPort NAMED_PORTS[] = {
    {IOCNT0, "IOCNT0", "interrupt enables and flags"},
    {TIMER_DATA_PORT, "TDATA", "timer 1 reload / count"},
    {TIMER_CONTROL_PORT, "TCTRL", "timer 1 control"},
    {PORT_A, "APORT", "port A (co-processor)"},
    {PORT_B, "BPORT", "port B (handshake, pointer, speaker)"},
    {VIDEO_DATA_READ_PORT, "VDATAR", "video memory read"},
    {VIDEO_REGISTER_READ_PORT, "VREGR", "video register read"},
    {VIDEO_RESET_PORT, "VRESET", "video reset"},
    {LOOKAHEAD_PORT, "VLOOK", "video look-ahead"},
    {VIDEO_REGISTER_WRITE_PORT, "VREGW", "video register port"},
    {VIDEO_DATA_WRITE_PORT, "VDATAW", "video memory write"},
    {COPROCESSOR_DATA_PORT, "LINK", "co-processor byte latch"},
    {POINTER_PORT, "MOUSE", "pointer nibble and buttons"},
    {DISPLAY_MODE_PORT, "DMODE", "display mode"},
    {DISK_SELECT_PORT, "DISKSEL", "disk cartridge select"},
    {SYSTEM_ROM_SELECT_PORT, "SYSROM", "system ROM select"},
    {BANK_CONTROL_PORT, "BANKP", "bank control"},
};

// P0, IOCNT0: each interrupt's enable, and its flag in the bit above.
constexpr uint8_t INT1_ENABLE = 0x01, INT1_FLAG = 0x02;
constexpr uint8_t INT2_ENABLE = 0x04, INT2_FLAG = 0x08;
constexpr uint8_t INT3_ENABLE = 0x10, INT3_FLAG = 0x20;
constexpr uint8_t INTERRUPT_ENABLES = INT1_ENABLE | INT2_ENABLE | INT3_ENABLE;
constexpr uint8_t INTERRUPT_FLAGS = INT1_FLAG | INT2_FLAG | INT3_FLAG;
static_assert(INTERRUPT_FLAGS == INTERRUPT_ENABLES << 1, "each flag is the bit above its enable");

// P4, port A.
constexpr uint8_t PORT_A_ANSWER = 0x01;       // driven by the co-processor
constexpr uint8_t PORT_A_ALWAYS_HIGH = 0x04;  // reads 1 whatever is stored

// P6, port B.
constexpr uint8_t PORT_B_STROBE = 0x01;          // the CPU has put a byte in P48
constexpr uint8_t PORT_B_ACK = 0x02;             // the CPU has taken the co-processor's byte
constexpr uint8_t PORT_B_POINTER_STROBE = 0x04;  // also the bank of a pair, models 1-4
constexpr uint8_t SPEAKER_BIT = 0x08;

// P53, P56, P57 on models 1-4: the latch bit a write sets and a read clears.
constexpr uint8_t LATCH_SET = 0x80;

// P64, bank control.
constexpr uint8_t BANK_EXTENSION_WINDOW = 0x10;
constexpr uint8_t BANK_EXTENSION_ROM = 0x20;
constexpr uint8_t BANK_SELECT = 0x40;

}  // namespace vantor
