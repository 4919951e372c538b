#include "host/sdl/key_mapping.h"

namespace vantor::desktop {
namespace {

struct PositionKey {
  SDL_Scancode scancode;
  int32_t virtual_key;
};

// Keys mapped by where they sit.  The scancode names are those of a US
// keyboard; the virtual-key codes are those a French AZERTY keyboard sends
// from the same place, because that is the keyboard the machine's own
// punctuation was laid out for.
constexpr PositionKey position_keys[] = {
    // Editing, cursor and modifier keys.
    {SDL_SCANCODE_BACKSPACE, 0x08},  // VK_BACK
    {SDL_SCANCODE_TAB, 0x09},        // VK_TAB
    {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},
    {SDL_SCANCODE_LSHIFT, 0x10},  // VK_SHIFT
    {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},  // VK_CONTROL
    {SDL_SCANCODE_RCTRL, 0x11},
    {SDL_SCANCODE_PAUSE, VK_PAUSE},
    {SDL_SCANCODE_CAPSLOCK, 0x14},  // VK_CAPITAL
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
    {SDL_SCANCODE_SPACE, 0x20},   // VK_SPACE
    {SDL_SCANCODE_END, 0x23},     // VK_END
    {SDL_SCANCODE_HOME, 0x24},    // VK_HOME
    {SDL_SCANCODE_LEFT, 0x25},    // VK_LEFT
    {SDL_SCANCODE_UP, 0x26},      // VK_UP
    {SDL_SCANCODE_RIGHT, 0x27},   // VK_RIGHT
    {SDL_SCANCODE_DOWN, 0x28},    // VK_DOWN
    {SDL_SCANCODE_DELETE, 0x2E},  // VK_DELETE
    // The digit row, and the keypad digits with them.
    {SDL_SCANCODE_0, 0x30},
    {SDL_SCANCODE_1, 0x31},
    {SDL_SCANCODE_2, 0x32},
    {SDL_SCANCODE_3, 0x33},
    {SDL_SCANCODE_4, 0x34},
    {SDL_SCANCODE_5, 0x35},
    {SDL_SCANCODE_6, 0x36},
    {SDL_SCANCODE_7, 0x37},
    {SDL_SCANCODE_8, 0x38},
    {SDL_SCANCODE_9, 0x39},
    {SDL_SCANCODE_KP_0, 0x30},
    {SDL_SCANCODE_KP_1, 0x31},
    {SDL_SCANCODE_KP_2, 0x32},
    {SDL_SCANCODE_KP_3, 0x33},
    {SDL_SCANCODE_KP_4, 0x34},
    {SDL_SCANCODE_KP_5, 0x35},
    {SDL_SCANCODE_KP_6, 0x36},
    {SDL_SCANCODE_KP_7, 0x37},
    {SDL_SCANCODE_KP_8, 0x38},
    {SDL_SCANCODE_KP_9, 0x39},
    // Punctuation.  AZERTY keycaps in the comments.
    {SDL_SCANCODE_GRAVE, 0xDE},         // VK_OEM_7      ²
    {SDL_SCANCODE_MINUS, 0xDB},         // VK_OEM_4      ) °
    {SDL_SCANCODE_EQUALS, 0xBB},        // VK_OEM_PLUS   = +
    {SDL_SCANCODE_LEFTBRACKET, 0xDD},   // VK_OEM_6      ^ ¨
    {SDL_SCANCODE_RIGHTBRACKET, 0x40},  // the second code of the % @ key ($ £)
    {SDL_SCANCODE_APOSTROPHE, 0xC0},    // VK_OEM_3      ù %
    {SDL_SCANCODE_BACKSLASH, 0xDC},     // VK_OEM_5      * µ
    {SDL_SCANCODE_NONUSHASH, 0xDC},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},  // VK_OEM_102  < >
    {SDL_SCANCODE_COMMA, 0xBE},           // VK_OEM_PERIOD ; .
    {SDL_SCANCODE_PERIOD, 0xBF},          // VK_OEM_2    : /
    {SDL_SCANCODE_SLASH, 0xDF},           // VK_OEM_8    ! §
    // The AZERTY , ? key sits where QWERTY has M.  A layout that puts a
    // letter there (QWERTY) finds that key one row up, beside L, where
    // AZERTY has its M.
    {SDL_SCANCODE_M, 0xBC},          // VK_OEM_COMMA  , ?
    {SDL_SCANCODE_SEMICOLON, 0xBC},  // VK_OEM_COMMA, when no letter is there
};

bool is_latin_letter(SDL_Keycode keycode) { return keycode >= SDLK_a && keycode <= SDLK_z; }

bool is_letter_position(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

}  // namespace

int32_t virtual_key_for(SDL_Keycode keycode, SDL_Scancode scancode) {
  // A letter is the letter on the keycap, wherever the layout puts it.
  if (is_latin_letter(keycode)) return 'A' + (keycode - SDLK_a);
  // A letter key that gives a letter of another script (a Cyrillic or
  // Greek layout) stands for the Latin letter of its position.
  if (is_letter_position(scancode) && keycode >= 0x80 && !(keycode & SDLK_SCANCODE_MASK)) {
    return 'A' + (scancode - SDL_SCANCODE_A);
  }
  for (const PositionKey& key : position_keys) {
    if (key.scancode == scancode) return key.virtual_key;
  }
  return 0;
}

}  // namespace vantor::desktop
