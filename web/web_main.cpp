// The functions the page calls.  One machine runs in the page; the page's
// JavaScript turns browser events into these calls and drives the tick.
//
//   vantor_start()               brings the machine up with the built-in demo
//                                (and any ROM images the page put in /roms/).
//   vantor_tick()                refills every speaker buffer handed back.
//   vantor_audio_played(s)       stream s's oldest queued buffer has played.
//   vantor_key / _mouse / _button / _picture_size   input.
//   vantor_type_text(text)       the typing mode: types UTF-8 text as the
//                                machine key presses that give it.
//   vantor_typing_keeps_key(vk)  whether a key stays a key in that mode.
//   vantor_toggle_pause / _restart                  Pause and Esc.
//   vantor_message_closed()      the page's message dialog was closed.
//   vantor_load_file(path)       runs a cartridge or machine-state image.
//   vantor_load_roms()           reads the ROM images in /roms/ again.
//   vantor_save_state()          the machine state; its size in _state_size.
//   vantor_rom_name(i)           the file name of ROM image i, null past the last.
//   vantor_error()               the text of the last refusal.
#include <emscripten.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "coprocessor/keyboard.h"
#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "host/common/typing.h"
#include "host/headless/start_up.h"
#include "machine/models.h"
#include "machine/rom_files.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_file.h"
#include "video/palette.h"
#include "video/pointer.h"
#include "web/web_host.h"

namespace vantor::web {

namespace {

// The folder the page writes the user's ROM images to.
constexpr const char* ROM_DIRECTORY = "/roms/";

struct Page {
  Machine machine;
  WebHost host;
  std::vector<uint8_t> program;  // what Esc restarts
  std::vector<uint8_t> saved_state;
  std::string error;
};

Page* page = nullptr;
// The reason the last start failed, kept after its page is gone.
std::string last_error;

// Loads the program again, in whatever pause state the user had chosen, as
// the desktop's Esc does.
void restart_program(Page& p) {
  Machine& m = p.machine;
  const int32_t was_paused = m.shell.paused;
  m.shell.paused = 1;
  build_palette(m);
  load_snapshot(m, p.program.data(), p.program.size());
  m.shell.paused = was_paused;
}

}  // namespace

}  // namespace vantor::web

using namespace vantor;
using namespace vantor::web;

extern "C" {

EMSCRIPTEN_KEEPALIVE int vantor_start() {
  if (page != nullptr) return 1;
  page = new Page;
  Machine& m = page->machine;
  m.host = &page->host;
  const std::span<const uint8_t> demo = builtin_snapshot();
  page->program.assign(demo.begin(), demo.end());
  if (!start_machine(m, page->program.data(), page->program.size(), ROM_DIRECTORY, page->error)) {
    // The page reports the error, sets the ROM images aside and starts again.
    last_error = page->error;
    delete page;
    page = nullptr;
    return 0;
  }
  return 1;
}

EMSCRIPTEN_KEEPALIVE void vantor_tick() {
  Machine& m = page->machine;
  while (page->host.messages_open == 0 && m.speaker.device != nullptr &&
         m.speaker.free_buffers > 0) {
    const int32_t before = m.speaker.free_buffers;
    refill_speaker_buffer(m);
    if (m.speaker.free_buffers >= before) break;  // the device refused the buffer
  }
}

EMSCRIPTEN_KEEPALIVE void vantor_audio_played(int32_t stream) {
  WebAudioDevice* device = page->host.device(static_cast<Stream>(stream));
  if (device != nullptr) device->played();
}

EMSCRIPTEN_KEEPALIVE void vantor_key(int32_t virtual_key, int32_t down) {
  host_key_event(page->machine, virtual_key, down != 0);
}

EMSCRIPTEN_KEEPALIVE void vantor_type_text(const char* text) {
  type_text(page->machine, text);
}

EMSCRIPTEN_KEEPALIVE int32_t vantor_typing_keeps_key(int32_t virtual_key) {
  return typing_keeps_key(virtual_key) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void vantor_mouse(int32_t x, int32_t y) {
  page->machine.shell.mouse_x = static_cast<uint16_t>(x);
  page->machine.shell.mouse_y = static_cast<uint16_t>(y);
}

EMSCRIPTEN_KEEPALIVE void vantor_button(int32_t button, int32_t down) {
  pointer_button(page->machine, button, down != 0);
}

EMSCRIPTEN_KEEPALIVE void vantor_picture_size(int32_t width, int32_t height) {
  page->host.picture_width = width;
  page->host.picture_height = height;
}

EMSCRIPTEN_KEEPALIVE void vantor_toggle_pause() {
  page->machine.shell.paused = 1 - page->machine.shell.paused;
}

EMSCRIPTEN_KEEPALIVE int32_t vantor_paused() { return page->machine.shell.paused; }

EMSCRIPTEN_KEEPALIVE void vantor_restart() { restart_program(*page); }

EMSCRIPTEN_KEEPALIVE void vantor_message_closed() {
  if (page->host.messages_open > 0) --page->host.messages_open;
}

// Returns 1 and runs the image, or 0 with the machine unchanged and the
// reason in vantor_error().
EMSCRIPTEN_KEEPALIVE int vantor_load_file(const char* path) {
  std::vector<uint8_t> bytes;
  if (!read_snapshot_file(path, bytes, page->error) ||
      !check_machine_state(bytes, path, page->error)) {
    return 0;
  }
  page->program = std::move(bytes);
  restart_program(*page);
  return 1;
}

EMSCRIPTEN_KEEPALIVE int vantor_load_roms() {
  if (!load_rom_images(page->machine, ROM_DIRECTORY, page->error)) return 0;
  restart_program(*page);
  return 1;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* vantor_save_state() {
  page->saved_state = save_snapshot(page->machine);
  return page->saved_state.data();
}

EMSCRIPTEN_KEEPALIVE int32_t vantor_state_size() {
  return static_cast<int32_t>(page->saved_state.size());
}

EMSCRIPTEN_KEEPALIVE const char* vantor_rom_name(int32_t index) {
  return index >= 0 && index < ROM_SLOT_COUNT ? ROM_FILES[index].file_name : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* vantor_error() {
  return page != nullptr ? page->error.c_str() : last_error.c_str();
}

}  // extern "C"
