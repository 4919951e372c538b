// ROM images from files and from built-in data.  Every file is checked for
// its exact size before any image is replaced, so a bad file leaves the
// machine's ROM data as it was.
#include "machine/rom_files.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "machine/models.h"

namespace vantor {
namespace {

std::span<uint8_t> slot_image(Machine& m, RomSlot slot) {
  RomImages& roms = m.roms;
  switch (slot) {
    case RomSlot::model0_internal: return roms.internal_rom_model0;
    case RomSlot::model1: return roms.model_rom[0];
    case RomSlot::model2: return roms.model_rom[1];
    case RomSlot::model3: return roms.model_rom[2];
    case RomSlot::model4: return roms.model_rom[3];
    case RomSlot::disk: return roms.disk_rom;
    case RomSlot::extension_a: return roms.extension_rom_a;
    case RomSlot::extension_b: return roms.extension_rom_b;
  }
  return {};
}

// The model a slot's image serves, or -1 for the peripheral ROMs.
int32_t slot_model(RomSlot slot) {
  const int32_t index = static_cast<int32_t>(slot);
  return index <= static_cast<int32_t>(RomSlot::model4) ? index : -1;
}

std::string size_message(const std::string& name, int32_t expected, const std::string& found) {
  return name + ": expected " + std::to_string(expected) + " bytes, found " + found;
}

void copy_image(Machine& m, RomSlot slot, std::span<const uint8_t> data) {
  std::span<uint8_t> image = slot_image(m, slot);
  std::memcpy(image.data(), data.data(), image.size());
  const int32_t model = slot_model(slot);
  if (model >= 0) m.roms.model_present[model] = true;
}

// Reads one image file.  Returns false with a message when the file is
// there but cannot be used; a missing file leaves `present` false.
bool read_image_file(const std::filesystem::path& path, int32_t expected, bool& present,
                     std::vector<uint8_t>& data, std::string& error) {
  namespace fs = std::filesystem;
  present = false;
  const std::string name = path.string();
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (status.type() == fs::file_type::not_found) return true;
  if (code) {
    error = size_message(name, expected, "nothing readable (" + code.message() + ")");
    return false;
  }
  if (status.type() != fs::file_type::regular) {
    error = size_message(name, expected, "something that is not a regular file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, code);
  if (code) {
    error = size_message(name, expected, "nothing readable (" + code.message() + ")");
    return false;
  }
  if (size != static_cast<std::uintmax_t>(expected)) {
    error = size_message(name, expected, std::to_string(size));
    return false;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    error = size_message(name, expected, "a file that cannot be opened");
    return false;
  }
  data.resize(static_cast<size_t>(expected));
  file.read(reinterpret_cast<char*>(data.data()), expected);
  if (file.gcount() != expected) {
    error = size_message(name, expected, "only " + std::to_string(file.gcount()) + " readable");
    return false;
  }
  present = true;
  return true;
}

}  // namespace

bool install_rom_image(Machine& m, RomSlot slot, std::span<const uint8_t> data,
                       std::string& error) {
  const RomFile& file = rom_file(slot);
  if (data.size() != static_cast<size_t>(file.size)) {
    error = size_message(file.description, file.size, std::to_string(data.size()));
    return false;
  }
  copy_image(m, slot, data);
  return true;
}

bool load_rom_images(Machine& m, const std::string& rom_dir, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::path directory(rom_dir);
  if (fs::exists(directory, code) && !fs::is_directory(directory, code)) {
    error = rom_dir + ": expected a directory of ROM images, found a file";
    return false;
  }
  // Read and check every file first; copy only when all are good.
  std::vector<uint8_t> images[ROM_SLOT_COUNT];
  bool present[ROM_SLOT_COUNT] = {};
  for (int32_t i = 0; i < ROM_SLOT_COUNT; ++i) {
    if (!read_image_file(directory / ROM_FILES[i].file_name, ROM_FILES[i].size, present[i],
                         images[i], error)) {
      return false;
    }
  }
  for (int32_t i = 0; i < ROM_SLOT_COUNT; ++i) {
    if (present[i]) copy_image(m, static_cast<RomSlot>(i), images[i]);
  }
  return true;
}

}  // namespace vantor
