// The machine-state image that `--model N` starts: for model 0 the built-in
// demo, for models 1-4 the machine of that model fresh from reset, which
// runs our boot image (or the user's ROM image of that model).  The two
// configuration words --memory-extension and --disk-drives name are set in
// the image's own fields, so the machine starts with them as if the image
// had been saved that way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

constexpr int32_t LAST_MODEL = 4;

struct ModelStart {
  int32_t model = 0;              // 0-4
  bool memory_extension = false;  // the memory_extension word: 1 when set
  int32_t disk_drives = 0;        // 0-2: diskdrive[0] and diskdrive[1] set in turn
};

// Returns the 241,584-byte image, or an empty one with error set (a ROM
// image in rom_dir that cannot be used, or a build without the demo).
std::vector<uint8_t> model_start_image(const ModelStart& start, const std::string& rom_dir,
                                       std::string& error);

}  // namespace vantor
