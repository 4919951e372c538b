/*
 * Puts the firmware carried by the program into a machine's ROM slots, model 0 first.
 */
#include "firmware/builtin_roms.h"

#include <span>

#include "firmware/builtin_data.h"
#include "machine/rom_files.h"

namespace vantor {

bool install_builtin_roms(Machine& m, std::string& error) {
  const std::span<const uint8_t> internal = builtin_internal_rom();
  if (!internal.empty() && !install_rom_image(m, RomSlot::model0_internal, internal, error)) {
    return false;
  }
  const std::span<const uint8_t> model = builtin_model_rom();
  if (model.empty()) return true;
  // One image serves all four models. A failure stops here, and slots already filled stay filled.
  for (RomSlot slot : {RomSlot::model1, RomSlot::model2, RomSlot::model3, RomSlot::model4}) {
    if (!install_rom_image(m, slot, model, error)) return false;
  }
  return true;
}

}  // namespace vantor
