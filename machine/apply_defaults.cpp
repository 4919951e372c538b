// Start-up values of every configuration word, before any snapshot loads.
#include "machine/reset.h"

namespace vantor {

void apply_defaults(Machine& m) {
  // The printer file lives here.  The host gives the directory the program
  // started from; the path is kept whole, however long, with a '/' after it.
  std::string directory = m.host != nullptr ? m.host->start_directory() : std::string();
  if (directory.empty()) {
    directory = "./";
  } else if (directory.back() != '/') {
    directory += '/';
  }
  m.shell.start_directory = directory;

  Configuration& c = m.config;
  c.spare_setting_1 = 0;
  c.machine_model = 0;
  c.frequency = 2455;
  c.palette_mode = 0;
  c.window_scale_x = 100;
  c.window_scale_y = 100;
  c.spare_setting_2 = 0;
  c.bank_write_enable = 0;
  c.spare_setting_3 = 0;
  c.speech_volume = 2;
  c.spare_setting_4 = 0;
  c.spare_setting_5 = 0;
  c.tapedrive = 0;
  c.spare_drive_word = 1;
  c.memory_extension = 0;
  c.cramsize = 0;
  c.diskdrive[0] = 0;
  c.diskdrive[1] = 0;
  c.spare_drive_pair[0] = 1;
  c.spare_drive_pair[1] = 1;
  m.video.vram_mask = 0x7FFF;
}

}  // namespace vantor
