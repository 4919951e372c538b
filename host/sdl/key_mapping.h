// SDL keys to the Windows virtual-key codes the machine's keyboard mapping
// reads.
//
// Letters follow the meaning of the key on the user's layout (its SDL
// keycode), so a QWERTY and an AZERTY keyboard both give the letter printed
// on the keycap.  Everything else follows the key's position (its SDL
// scancode): the digit row, the punctuation keys, which sit where a French
// AZERTY keyboard has the machine's punctuation, the numeric keypad digits
// and the editing keys.
#pragma once

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace vantor::desktop {

// The virtual-key codes the program itself handles.
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_ESCAPE = 0x1B;

// The virtual-key code of a key, or 0 when the machine has no use for it.
int32_t virtual_key_for(SDL_Keycode keycode, SDL_Scancode scancode);

}  // namespace vantor::desktop
