/*
 * Sets up a machine whose host is already attached, in an order where later steps use what earlier
 * ones set.
 */
#include "host/headless/start_up.h"

#include "core/run_loop.h"
#include "firmware/builtin_roms.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"
#include "speech/speech.h"
#include "video/palette.h"

namespace vantor {

bool start_machine(Machine& m, const uint8_t* image, size_t length, const std::string& rom_dir,
                   std::string& error) {
  apply_defaults(m);
  // The window scales are read from the configuration, so apply_defaults() has to come first.
  m.host->size_window(m.config.window_scale_x, m.config.window_scale_y);
  open_speech_stream(m);
  open_speaker_stream(m);
  if (!install_builtin_roms(m, error)) return false;
  if (!rom_dir.empty() && !load_rom_images(m, rom_dir, error)) return false;
  load_snapshot(m, image, length);
  // From the image's own palette setting, as the desktop does.
  build_palette(m);
  return true;
}

}  // namespace vantor
