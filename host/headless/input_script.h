// Scripted input for headless runs: one event a line,
//
//   FRAME key down|up KEY      KEY: a virtual-key code (decimal or 0x hex)
//                              or a name: A-Z, 0-9, SPACE, RETURN, SHIFT,
//                              CONTROL, CAPITAL, LEFT, RIGHT, UP, DOWN, END,
//                              HOME, BACK, TAB, DELETE, OEM_PLUS, OEM_COMMA,
//                              OEM_PERIOD, OEM_2 ... OEM_8, OEM_102
//   FRAME mouse X Y            client coordinates of the window
//   FRAME button 1|2 down|up   left or right mouse button
//
// '#' starts a comment.  Each event is applied just before frame FRAME
// starts, frames counting from 0 (the first frame of the run).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"

namespace vantor {

struct InputEvent {
  enum class Kind { key, mouse, button };
  int64_t frame = 0;
  Kind kind = Kind::key;
  int32_t code = 0;  // key: virtual-key code; button: 1 or 2; mouse: X
  int32_t value = 0; // key, button: 1 down, 0 up; mouse: Y
};

// Parses the script text.  On a bad line returns false and sets error to
// "name:line: reason".  Events come back ordered by frame, in file order
// within a frame.
bool parse_input_script(const std::string& text, const std::string& name,
                        std::vector<InputEvent>& events, std::string& error);

// Reads and parses a script file; error names the file.
bool read_input_script(const std::string& path, std::vector<InputEvent>& events,
                       std::string& error);

// Hands one event to the machine as the window would.
void apply_input_event(Machine& m, const InputEvent& event);

}  // namespace vantor
