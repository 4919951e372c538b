// The two character sets command 11 sends to the CPU, built from
// firmware/font/font.txt.  Each is 4, 255, then 128 records of 10 bytes: one
// byte a pixel row, bottom row first, bit 7 the leftmost pixel.
//
//   charset_table_extended  models 1-4: record n is character n + 1, so
//                           record 32 is '!' and record 64 'A'.
//   charset_table_model0    model 0: record 0 blank, record n is record n - 1
//                           of the other set, except records 20, 28 and 127.
#pragma once

#include <cstdint>

namespace vantor {

constexpr int32_t CHARSET_TABLE_SIZE = 1282;
constexpr int32_t CHARSET_RECORDS = 128;
constexpr int32_t CHARSET_RECORD_SIZE = 10;

extern const uint8_t charset_table_extended[CHARSET_TABLE_SIZE];
extern const uint8_t charset_table_model0[CHARSET_TABLE_SIZE];

}  // namespace vantor
