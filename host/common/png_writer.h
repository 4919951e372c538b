// Writes a BGR frame (3 bytes a pixel, top line first) as an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// Returns false and sets error (naming the file and the reason) on failure;
// no partial file is left behind, and a device or a link at path is
// written rather than replaced (OutputFiles).
bool write_png(const std::string& path, const uint8_t* bgr_pixels, int32_t width,
               int32_t height, std::string& error);

// Writes exactly the file `name`, a name OutputFiles::reserve gave for
// display_path, which the messages name.
bool write_png_file(const std::string& name, const std::string& display_path,
                    const uint8_t* bgr_pixels, int32_t width, int32_t height, std::string& error);

}  // namespace vantor
