#include "host/headless/start_up.h"

#include <span>

#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "machine/rom_files.h"
#include "snapshot/snapshot.h"
#include "speech/speech.h"
#include "video/palette.h"

namespace vantor {

namespace {

// Our own firmware, built into the program, is the default ROM data; a
// build without it has none.
bool install_builtin_roms(Machine& m, std::string& error) {
  const std::span<const uint8_t> internal = builtin_internal_rom();
  if (!internal.empty() && !install_rom_image(m, RomSlot::model0_internal, internal, error)) {
    return false;
  }
  const std::span<const uint8_t> model = builtin_model_rom();
  if (model.empty()) return true;
  for (RomSlot slot : {RomSlot::model1, RomSlot::model2, RomSlot::model3, RomSlot::model4}) {
    if (!install_rom_image(m, slot, model, error)) return false;
  }
  return true;
}

}  // namespace

bool start_machine(Machine& m, const uint8_t* image, size_t length, const std::string& rom_dir,
                   std::string& error) {
  apply_defaults(m);
  m.host->size_window(m.config.window_scale_x, m.config.window_scale_y);
  open_speech_stream(m);
  open_speaker_stream(m);
  build_palette(m);
  if (!install_builtin_roms(m, error)) return false;
  if (!rom_dir.empty() && !load_rom_images(m, rom_dir, error)) return false;
  load_snapshot(m, image, length);
  return true;
}

}  // namespace vantor
