// Placeholder bodies until the video processor lands.
#include "video/palette.h"
#include "video/pointer.h"
#include "video/renderer.h"
#include "video/video_processor.h"

namespace vantor {
// video_processor.cpp defines this function and the next five with the same signatures, so one
// program can link only one of the two files.
void video_register_write(Machine& m, uint8_t value) {}
void video_data_write(Machine& m, uint8_t value) {}
uint8_t video_data_read(Machine& m) { return 0; }
uint8_t video_register_read(Machine& m) { return 0; }
void video_reset(Machine& m) {}
void set_lookahead(Machine& m) {}
// Leaves m.frame untouched, so its pixels stay at their zero initialiser unless something else
// writes them.
void render_scanline(Machine& m, int32_t scanline) {}
void toggle_blink(Machine& m) {}
void set_line_phase(Machine& m, bool flag) {}
void build_palette(Machine& m) {}
void pointer_button(Machine& m, int32_t button, bool pressed) {}
void pointer_strobe_rise(Machine& m) {}
void pointer_strobe_fall(Machine& m) {}
}  // namespace vantor
