#include "host/common/model_start.h"

#include <cstring>
#include <memory>

#include "core/machine.h"
#include "firmware/builtin_data.h"
#include "firmware/builtin_roms.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"

namespace vantor {
namespace {

// Where the image keeps the two words, as little-endian 32-bit values.
constexpr size_t MEMORY_EXTENSION_OFFSET = 120;
constexpr size_t DISKDRIVE_OFFSET = 128;  // diskdrive[0], then diskdrive[1]

void put_word(std::vector<uint8_t>& image, size_t offset, int32_t value) {
  const uint32_t bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

std::vector<uint8_t> model_start_image(const ModelStart& start, const std::string& rom_dir,
                                       std::string& error) {
  std::vector<uint8_t> image;
  if (start.model == 0) {
    const std::span<const uint8_t> demo = builtin_snapshot();
    if (demo.empty()) {
      error = "this build carries no built-in demo for model 0";
      return {};
    }
    image.assign(demo.begin(), demo.end());
  } else {
    // The machine as reset leaves it, with the same ROMs the running
    // machine will have, so its reset vector is the one that runs.
    auto machine = std::make_unique<Machine>();
    Machine& m = *machine;
    apply_defaults(m);
    if (!install_builtin_roms(m, error)) return {};
    if (!rom_dir.empty() && !load_rom_images(m, rom_dir, error)) return {};
    m.config.machine_model = start.model;
    m.config.memory_extension = start.memory_extension ? 1 : 0;
    m.config.diskdrive[0] = start.disk_drives >= 1 ? 1 : 0;
    m.config.diskdrive[1] = start.disk_drives >= 2 ? 1 : 0;
    select_model(m);
    reset_machine(m);
    image = save_snapshot(m);
  }
  put_word(image, MEMORY_EXTENSION_OFFSET, start.memory_extension ? 1 : 0);
  put_word(image, DISKDRIVE_OFFSET, start.disk_drives >= 1 ? 1 : 0);
  put_word(image, DISKDRIVE_OFFSET + 4, start.disk_drives >= 2 ? 1 : 0);
  return image;
}

}  // namespace vantor
