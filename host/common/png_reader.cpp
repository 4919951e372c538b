/*
 * Decodes a whole PNG through libpng's simplified API, which converts the file's own pixel format
 * to 8-bit BGR; width and height are set only after the full read succeeds.
 */
#include "host/common/png_reader.h"

#include <png.h>

namespace vantor {

std::vector<uint8_t> read_png_bgr(const std::string& path, int32_t& width, int32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_BGR;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  width = static_cast<int32_t>(image.width);
  height = static_cast<int32_t>(image.height);
  return pixels;
}

}  // namespace vantor
