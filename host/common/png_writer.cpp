// BGR frames to RGB PNG files through libpng.  write_png goes through
// OutputFiles, so a failed write never leaves a partial file at the path
// asked for and a device or a link there is written, not replaced.
#include "host/common/png_writer.h"

#include "host/common/output_files.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vantor {

namespace {

// libpng reports errors by longjmp, so this part holds no object with a
// destructor; the message lands in a plain buffer.
// The system's reason is kept with libpng's text: its "Write Error" comes
// from a failed fwrite, whose errno says why.
struct PngErrorText {
  char text[256];
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  const int system_error = errno;
  if (system_error != 0) {
    std::snprintf(error->text, sizeof error->text, "%s (%s)", message, std::strerror(system_error));
  } else {
    std::snprintf(error->text, sizeof error->text, "%s", message);
  }
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// rows: height pointers to RGB lines.  Returns false with error->text set.
bool encode(FILE* file, png_bytep* rows, int32_t width, int32_t height, PngErrorText* error) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, error, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(error->text, sizeof error->text, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(error->text, sizeof error->text, "libpng could not start");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png_file(const std::string& name, const std::string& display_path,
                    const uint8_t* bgr_pixels, int32_t width, int32_t height, std::string& error) {
  if (bgr_pixels == nullptr || width <= 0 || height <= 0) {
    error = display_path + ": cannot write a PNG of " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels; expected a non-empty image";
    return false;
  }

  // Swap blue and red: the frame is blue, green, red; PNG wants red first.
  const size_t stride = static_cast<size_t>(width) * 3;
  std::vector<uint8_t> rgb(stride * static_cast<size_t>(height));
  for (size_t i = 0; i < rgb.size(); i += 3) {
    rgb[i] = bgr_pixels[i + 2];
    rgb[i + 1] = bgr_pixels[i + 1];
    rgb[i + 2] = bgr_pixels[i];
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (size_t y = 0; y < rows.size(); ++y) {
    rows[y] = rgb.data() + y * stride;
  }

  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) {
    error = display_path + ": cannot create the file: " + std::strerror(errno);
    return false;
  }
  PngErrorText png_error{};
  errno = 0;
  const bool encoded = encode(file, rows.data(), width, height, &png_error);
  // The reason of the first failure: a buffered write shows only at the
  // flush or the close, and each sets errno when it fails.
  int system_error = 0;
  if (encoded && std::fflush(file) != 0) system_error = errno;
  if (encoded && system_error == 0 && std::ferror(file) != 0) system_error = errno != 0 ? errno : EIO;
  const bool closed = std::fclose(file) == 0;
  if (encoded && system_error == 0 && !closed) system_error = errno;
  if (!encoded || system_error != 0) {
    error = display_path + ": writing the PNG failed: " +
            (encoded ? std::string(std::strerror(system_error)) : std::string(png_error.text));
    return false;
  }
  return true;
}

bool write_png(const std::string& path, const uint8_t* bgr_pixels, int32_t width,
               int32_t height, std::string& error) {
  if (bgr_pixels == nullptr || width <= 0 || height <= 0) {
    error = path + ": cannot write a PNG of " + std::to_string(width) + " x " +
            std::to_string(height) + " pixels; expected a non-empty image";
    return false;
  }
  OutputFiles outputs;
  const std::string name = outputs.reserve(path, error);
  if (name.empty()) return false;
  return write_png_file(name, path, bgr_pixels, width, height, error) && outputs.commit(error);
}

}  // namespace vantor
