#include "host/common/typing.h"

#include "coprocessor/keyboard.h"

namespace vantor {
namespace {

constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t LAST_KEY_INDEX = 61;

struct Typed {
  int32_t virtual_key = 0;  // 0: the machine has no key for it
  int32_t column = 0;       // 0 plain, 1 shifted
};

// The first key, by virtual-key code, whose plain or shifted column gives
// the code; plain wins over shifted.
Typed key_for(int32_t code) {
  for (int32_t column : {0, 1}) {
    for (int32_t vk = 0; vk < 256; ++vk) {
      const int32_t index = host_key_table[vk];
      if (index > LAST_KEY_INDEX || vk == VK_SHIFT) continue;
      if (key_code_table[index][column] == code) return Typed{vk, column};
    }
  }
  return Typed{};
}

}  // namespace

bool type_character(Machine& m, char32_t character) {
  // The machine's codes below 128 are ASCII; only the printable ones are
  // typed (Return and the rest come as keys).
  if (character < 0x20 || character > 0x7E) return false;
  const Typed typed = key_for(static_cast<int32_t>(character));
  if (typed.virtual_key == 0) return false;
  const bool caps_lock = m.keyboard.caps_lock != 0;
  const bool shift = (typed.column == 1) != caps_lock;
  if (shift) host_key_event(m, VK_SHIFT, true);
  host_key_event(m, typed.virtual_key, true);
  if (shift) host_key_event(m, VK_SHIFT, false);
  host_key_event(m, typed.virtual_key, false);
  return true;
}

void type_text(Machine& m, const char* utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
  while (*bytes != 0) {
    // One code point: its length from the first byte; a broken sequence
    // gives nothing the machine could type.
    char32_t point = *bytes;
    int32_t more = point < 0x80 ? 0 : point < 0xE0 ? 1 : point < 0xF0 ? 2 : 3;
    if (more > 0) point &= 0x3F >> more;
    ++bytes;
    for (; more > 0 && (*bytes & 0xC0) == 0x80; --more, ++bytes) point = point << 6 | (*bytes & 0x3F);
    if (more == 0) type_character(m, point);
  }
}

bool typing_keeps_key(int32_t virtual_key) {
  switch (virtual_key) {
    case 0x0D:  // Return
    case 0x08:  // Backspace
    case 0x2E:  // Delete
    case 0x24:  // Home
    case 0x25:  // the arrows
    case 0x26:
    case 0x27:
    case 0x28:
      return true;
    default:
      return false;
  }
}

}  // namespace vantor
