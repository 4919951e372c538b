// The register port (P45 write, P37 read), the data port (P46 write, P36
// read), reset and look-ahead.
#include "video/video_processor.h"

#include <cstring>

#include "core/run_loop.h"
#include "core/wrapping.h"
#include "video/scanline_memo.h"
#include "video/vram.h"

namespace vantor {

namespace {

int32_t return_address(int32_t pointer) { return (pointer >> 4) & 0xF; }
int32_t register_address(int32_t pointer) { return pointer & 0xF; }

// Writes go to the return address when there is one, reads to the register
// address when there is one: so POINTER 0x12 writes VR1 but reads VR2.
int32_t write_address(int32_t pointer) {
  return return_address(pointer) != 0 ? return_address(pointer) : register_address(pointer);
}

int32_t read_address(int32_t pointer) {
  return register_address(pointer) != 0 ? register_address(pointer) : return_address(pointer);
}

// Step 1 of every memory access: a pending reload makes the reloaded
// accumulator serve the direction of this access, and the other one the
// other direction.
void reload(VideoProcessor& v, bool for_read) {
  int32_t* r = v.video_registers;
  if (v.pending_reload == 1) {
    r[ACMPXY] = access_address(v);
    v.pointer_swap = for_read ? 1 : 0;
  } else if (v.pending_reload == 2) {
    // Without look-ahead a first read returns the byte before BAMP.  From
    // BAMP 0 this is -1: the last byte under the mask, then 0 after the
    // increment.
    r[ACMP] = for_read && v.lookahead == 0 ? wrapping_add(r[BAMP], -1) : r[BAMP];
    v.pointer_swap = for_read ? 0 : 1;
  }
  v.pending_reload = 0;
}

// The byte at the accumulator, which then moves on.  ACMP returns to BAMP
// when it reaches BAMTF exactly; one already past it runs on through 0xFFFF.
uint8_t& step_accumulator(VideoProcessor& v, int32_t accumulator) {
  int32_t* r = v.video_registers;
  uint8_t& byte = vram_at(v, r[accumulator]);
  // Wrapping: an accumulator restored from a snapshot may hold any word.
  r[accumulator] = wrapping_add(r[accumulator], 1) & 0xFFFF;
  if (accumulator == ACMP && r[ACMP] == r[BAMTF]) {
    r[ACMP] = r[BAMP];
  }
  return byte;
}

}  // namespace

int32_t access_address(const VideoProcessor& v) {
  return (v.video_registers[address_high] & 0xFF) * 256 + (v.video_registers[address_low] & 0xFF);
}

void video_register_write(Machine& m, uint8_t value) {
  VideoProcessor& v = m.video;
  int32_t* r = v.video_registers;
  const int32_t address = write_address(r[POINTER]);
  const int32_t base = access_address(v);
  switch (address) {
    case POINTER:
      r[POINTER] = value;
      // STATUS's line-phase bit is kept up to date only while a read can
      // see it.
      if (status_readable(v)) reschedule_clock_events(m);
      return;
    case address_low:
    case address_high:
      r[address] = value;
      v.pending_reload = 1;
      break;
    case STATUS:
      break;  // only the renderer writes STATUS
    case CM1:
    case CM2:
    case CM3:
    case CM4:
      r[address] = value;
      break;
    case BAMP:
      r[BAMP] = (base + 1) & 0xFFFF;
      v.pending_reload = 2;
      break;
    case BAGC0:
    case BAGC1:
    case BAGC2:
    case BAGC3:
      r[address] = (base + 2) & 0xFFFF;
      break;
    default:  // BAMT, BAPA, BAMTF
      r[address] = (base + 1) & 0xFFFF;
      break;
  }
  // With a return address POINTER stays, and further bytes go to the same
  // register until a memory access clears it.
  if (return_address(r[POINTER]) == 0) {
    r[POINTER] = 0;
  }
  if (status_readable(v)) reschedule_clock_events(m);
}

uint8_t video_register_read(Machine& m) {
  const int32_t* r = m.video.video_registers;
  return static_cast<uint8_t>(r[read_address(r[POINTER])] & 0xFF);
}

void video_data_write(Machine& m, uint8_t value) {
  VideoProcessor& v = m.video;
  reload(v, false);
  uint8_t& byte = step_accumulator(v, v.pointer_swap == 0 ? ACMPXY : ACMP);
  if (byte != value) {
    byte = value;
    // Only a byte that changes can change a scanline that shows it.
    note_vram_write(v, static_cast<uint32_t>(&byte - v.vram));
  }
  v.video_registers[POINTER] = 0;
}

uint8_t video_data_read(Machine& m) {
  VideoProcessor& v = m.video;
  reload(v, true);
  v.lookahead = 0;
  const uint8_t result = step_accumulator(v, v.pointer_swap == 0 ? ACMP : ACMPXY);
  v.video_registers[POINTER] = 0;
  return result;
}

void video_reset(Machine& m) {
  VideoProcessor& v = m.video;
  std::memset(v.vram, 0, sizeof v.vram);  // all 64 KB, whatever the mask
  std::memset(v.video_registers, 0, sizeof v.video_registers);
  v.pointer_swap = 0;
  v.pending_reload = 0;
  v.lookahead = 0;
  v.border_colour = 0;
  v.blink_phase = 0;
  // Video memory was cleared past the data port: the renderer's memo
  // starts empty.
  invalidate_scanline_memo(m);
  // STATUS lost its line-phase bit, which the clock events set again.
  reschedule_clock_events(m);
}

void set_lookahead(Machine& m) { m.video.lookahead = 1; }

}  // namespace vantor
