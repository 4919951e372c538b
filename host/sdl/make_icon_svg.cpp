// Build step: writes the program's icon as an SVG file, one square a pixel,
// for the desktop entry.
//   make_icon_svg OUTPUT.svg
#include <cstdio>

#include "host/sdl/icon.h"

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 a file that could not be opened or finished, so a build can
  // stop on either.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon_svg OUTPUT.svg\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "w");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  using vantor::desktop::ICON_SIZE;
  const vantor::desktop::IconPixels pixels = vantor::desktop::vantoricon();
  std::fprintf(file,
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
               ICON_SIZE, ICON_SIZE, ICON_SIZE, ICON_SIZE);
  for (int y = 0; y < ICON_SIZE; ++y) {
    for (int x = 0; x < ICON_SIZE; ++x) {
      const uint8_t* pixel = &pixels[(y * ICON_SIZE + x) * 4];
      // Transparent pixels get no square, which leaves the background visible. Alpha is not
      // written otherwise, so every other pixel comes out opaque.
      if (pixel[3] == 0) continue;
      std::fprintf(file, "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n",
                   x, y, pixel[0], pixel[1], pixel[2]);
    }
  }
  std::fprintf(file, "</svg>\n");
  // Output is buffered, so a write failure such as a full disk may only show when closing flushes
  // it.
  if (std::fclose(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
