// BGR frames to RGB PNG files through libpng.  The file is written under a
// temporary name and renamed into place only when complete, so a failed
// write never leaves a partial file at the path asked for.
#include "host/common/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vantor {

namespace {

// libpng reports errors by longjmp, so this part holds no object with a
// destructor; the message lands in a plain buffer.
struct PngErrorText {
  char text[256];
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<PngErrorText*>(png_get_error_ptr(png));
  std::snprintf(error->text, sizeof error->text, "%s", message);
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

bool write_png(const std::string& path, const uint8_t* bgr_pixels, int32_t width,
               int32_t height, std::string& error) {
  if (bgr_pixels == nullptr || width <= 0 || height <= 0) {
    error = path + ": cannot write a PNG of " + std::to_string(width) + " x " +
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

  const std::string temporary = path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = path + ": cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  PngErrorText png_error{};
  const bool encoded = encode(file, rows.data(), width, height, &png_error);
  const bool written = std::ferror(file) == 0;
  const int saved_errno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !written || !closed) {
    std::remove(temporary.c_str());
    error = path + ": writing the PNG failed: " +
            (encoded ? std::string(std::strerror(saved_errno)) : std::string(png_error.text));
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": cannot rename " + temporary + " into place: " + std::strerror(errno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace vantor
