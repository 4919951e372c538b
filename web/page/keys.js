// The keyboard by position, as on the desktop: a letter key gives the
// letter on its keycap; every other key gives the virtual-key code a French
// AZERTY keyboard sends from the same place, because that is the keyboard
// the machine's own punctuation was laid out for.
'use strict';

const VK_PAUSE = 0x13;
const VK_ESCAPE = 0x1B;

const positionKeys = {
  // Editing, cursor and modifier keys.
  Backspace: 0x08, Tab: 0x09, Enter: 0x0D, NumpadEnter: 0x0D,
  ShiftLeft: 0x10, ShiftRight: 0x10, ControlLeft: 0x11, ControlRight: 0x11,
  Pause: VK_PAUSE, CapsLock: 0x14, Escape: VK_ESCAPE, Space: 0x20,
  End: 0x23, Home: 0x24, ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
  Delete: 0x2E,
  // Punctuation.  AZERTY keycaps in the comments.
  Backquote: 0xDE,      // VK_OEM_7      ²
  Minus: 0xDB,          // VK_OEM_4      ) °
  Equal: 0xBB,          // VK_OEM_PLUS   = +
  BracketLeft: 0xDD,    // VK_OEM_6      ^ ¨
  BracketRight: 0x40,   // the second code of the % @ key ($ £)
  Quote: 0xC0,          // VK_OEM_3      ù %
  Backslash: 0xDC,      // VK_OEM_5      * µ
  IntlBackslash: 0xE2,  // VK_OEM_102    < >
  Comma: 0xBE,          // VK_OEM_PERIOD ; .
  Period: 0xBF,         // VK_OEM_2      : /
  Slash: 0xDF,          // VK_OEM_8      ! §
  // The AZERTY , ? key sits where QWERTY has M.  A layout that puts a
  // letter there (QWERTY) finds that key one row up, beside L.
  KeyM: 0xBC, Semicolon: 0xBC,
};
// The digit row, and the keypad digits with them.
for (let digit = 0; digit <= 9; ++digit) {
  positionKeys['Digit' + digit] = 0x30 + digit;
  positionKeys['Numpad' + digit] = 0x30 + digit;
}

// The virtual-key code for a keyboard event, 0 for a key the machine lacks.
function virtualKeyFor(event) {
  const key = event.key || '';
  // A letter is the letter on the keycap, wherever the layout puts it.
  if (/^[a-zA-Z]$/.test(key)) return key.toUpperCase().charCodeAt(0);
  // A letter key that gives a letter of another script (a Cyrillic or
  // Greek layout) stands for the Latin letter of its position.
  const position = /^Key([A-Z])$/.exec(event.code || '');
  if (position && key.length === 1 && key.charCodeAt(0) >= 0x80) {
    return position[1].charCodeAt(0);
  }
  return positionKeys[event.code] || 0;
}
