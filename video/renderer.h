// The scanline renderer: one of 270 lines into the FrameBuffer per call.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void render_scanline(Machine& m, int32_t scanline);
void toggle_blink(Machine& m);
void set_line_phase(Machine& m, bool flag);

}  // namespace vantor
