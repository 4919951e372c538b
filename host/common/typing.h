// The typing mode: the character the host types, on whatever layout,
// becomes the machine key presses that produce that character.
//
// A character on a key's plain column is that key pressed and released; on
// its shifted column, Shift is pressed first and let go before the key is,
// so the key's release finds nothing held and the one-shot Shift latch is
// left clear.  With the machine's Caps Lock on, the two columns trade
// places.  Characters no key gives are ignored.  Return, Backspace,
// Delete, the arrows and Home keep their machine meaning as keys.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// Types one character (a Unicode code point).  Returns false, doing
// nothing, when the machine cannot type it.
bool type_character(Machine& m, char32_t character);

// Types every character of UTF-8 text.
void type_text(Machine& m, const char* utf8);

// Whether a virtual-key code keeps its key meaning in the typing mode.
bool typing_keeps_key(int32_t virtual_key);

}  // namespace vantor
