// The video processor's ports: the register port (P45 write, P37 read), the
// data port (P46 write, P36 read), reset (P39 read) and look-ahead (P40 read).
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void video_register_write(Machine& m, uint8_t value);
void video_data_write(Machine& m, uint8_t value);
uint8_t video_data_read(Machine& m);
uint8_t video_register_read(Machine& m);
void video_reset(Machine& m);
void set_lookahead(Machine& m);

}  // namespace vantor
