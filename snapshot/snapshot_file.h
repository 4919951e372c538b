// Reading a machine-state image or a cartridge image from a file, checked
// before any machine state changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// Accepts a file of 1 to 32,768 bytes (a cartridge image) or of exactly
// 241,584 bytes (a machine-state image).  Anything else - an unreadable
// file, an empty one, one between the two sizes or one longer than a
// machine-state image - is refused: returns false and sets error to a
// message naming the file, its size and the sizes expected.
bool read_snapshot_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// The highest CPU clock a machine-state image may name, in kHz.  Past it a
// frame takes seconds of host time (a clock of 2,147,483,647 kHz runs 50
// frames in about a minute).
constexpr int32_t FASTEST_CLOCK_KHZ = 20000;

// Refuses a machine-state image whose clock fields hold values the machine
// itself never reaches and that would stall the program for minutes: a
// scanline outside 0-269, scanline_cycles outside 0-419, a frequency above
// FASTEST_CLOCK_KHZ.  Every image the machine writes passes; so does every
// cartridge image (it stores no clock).  Returns false and sets error to a
// message naming the file, the field, its offset, the value found and the
// range expected.
bool check_machine_state(const std::vector<uint8_t>& bytes, const std::string& path,
                         std::string& error);

}  // namespace vantor
