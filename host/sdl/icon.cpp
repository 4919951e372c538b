/*
 * Builds the icon's RGBA bytes from a character drawing and a colour table. vantoricon walks the
 * drawing row by row, looks up each character in icon_colours and stores the four channels of the
 * match. Each row must keep ICON_SIZE characters, since the loop reads that many without checking
 * where the string ends.
 */
#include "host/sdl/icon.h"

namespace vantor::desktop {
namespace {

// One character a pixel; the colours are below.
constexpr const char* icon_rows[ICON_SIZE] = {
    "................................",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    ".KGGGGGGGGGGGGGGGGGGGGGGGGGGGGK.",
    ".KGGKKKKKKKKKKKKKKKKKKKKKKKGSSK.",
    ".KGGKBBBBBBBBBBBBBBBBBBBBBKGSSK.",
    ".KGGKbbbYYObbbbbbbbbbYYObbKGSSK.",
    ".KGGKBBBYYOBBBBBBBBBBYYOBBKGSSK.",
    ".KGGKbbbbYYObbbbbbbbYYObbbKGSSK.",
    ".KGGKBBBBYYOBBBBBBBBYYOBBBKGSSK.",
    ".KGGKbbbbbYYObbbbbbYYObbbbKGSSK.",
    ".KGGKBBBBBYYOBBBBBBYYOBBBBKGSSK.",
    ".KGGKbbbbbbYYObbbbYYObbbbbKGSSK.",
    ".KGGKBBBBBBYYOBBBBYYOBBBBBKGSSK.",
    ".KGGKbbbbbbbYYObbYYObbbbbbKGSSK.",
    ".KGGKBBBBBBBYYOBBYYOBBBBBBKGSSK.",
    ".KGGKbbbbbbbbYYOYYObbbbbbbKGSSK.",
    ".KGGKBBBBBBBBBYYYOBBBBBBBBKGSSK.",
    ".KGGKbbbbbbbbbbbbbbbbbbbbbKGSSK.",
    ".KGGKKKKKKKKKKKKKKKKKKKKKKKGSSK.",
    ".KGGGGGGGGGGGGGGGGGGGGGGGGGGSSK.",
    ".KGGGDGDGDGDGDGDGDGDGGGGRRGGSSK.",
    ".KGSSSSSSSSSSSSSSSSSSSSSSSSSSSK.",
    ".KGSSSSSSSSSSSSSSSSSSSSSSSSSSSK.",
    ".KKKKKKKKKKKKKKKKKKKKKKKKKKKKKK.",
    "............KSSSSSSK............",
    "............KKKKKKKK............",
    "...KKKKKKKKKKKKKKKKKKKKKKKKKK...",
    "...KGDGDGDGDGDGDGDGDGDGDGDGGK...",
    "...KGGDGDGDGDGDGDGDGDGDGDGDGK...",
    "...KGGGGGDDDDDDDDDDDDDDGGGGGK...",
    "...KKKKKKKKKKKKKKKKKKKKKKKKKK...",
    "................................",};

struct IconColour {
  char key;
  uint8_t red, green, blue, alpha;
};

// Keys are case-sensitive, so 'B' and 'b' are two colours. Each key may appear once: the lookup
// does not stop at a match, and a later duplicate would overwrite the earlier colour.
constexpr IconColour icon_colours[] = {
    {'.', 0, 0, 0, 0},          // transparent
    {'K', 24, 22, 30, 255},     // outline
    {'G', 206, 200, 184, 255},  // casing
    {'S', 150, 144, 132, 255},  // casing in shade
    {'D', 92, 88, 80, 255},     // grille and keys
    {'B', 18, 34, 98, 255},     // screen
    {'b', 28, 50, 130, 255},    // screen, lit line
    {'Y', 255, 214, 64, 255},   // the V
    {'O', 196, 116, 30, 255},   // the V's shadow
    {'R', 232, 40, 40, 255},    // power light
};

}  // namespace

IconPixels vantoricon() {
  // Zeroed first, so a character with no entry in icon_colours stays fully transparent.
  IconPixels pixels{};
  for (int32_t y = 0; y < ICON_SIZE; ++y) {
    for (int32_t x = 0; x < ICON_SIZE; ++x) {
      for (const IconColour& colour : icon_colours) {
        if (colour.key != icon_rows[y][x]) continue;
        // Four bytes a pixel, rows one after another: x = 2, y = 2 gives (2 * 32 + 2) * 4 = 264,
        // where the 'G' there stores 206, 200, 184, 255.
        uint8_t* pixel = &pixels[(y * ICON_SIZE + x) * 4];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
        pixel[3] = colour.alpha;
      }
    }
  }
  return pixels;
}

}  // namespace vantor::desktop
