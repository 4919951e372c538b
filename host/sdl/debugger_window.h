// The debugger window of vantor: F10 opens it beside the machine's window
// and closes it again.  It drives the debugger engine on the machine:
// registers and flags, the disassembly around pc with its breakpoints,
// memory (CPU space, the banks and ROMs, video memory), the video
// processor, ports, co-processor and speech, the points, and run, stop,
// step, step over and step out (F5 run/stop, F7 step, F8 over, Shift+F8
// out, while it has the focus).
//
// Built with Dear ImGui where the build found it; without it, F10 only
// says that the window is not built in.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "core/machine.h"
#include "debug/debugger.h"
#include "debug/symbols.h"

namespace vantor::desktop {

class DebuggerWindow {
 public:
  DebuggerWindow(Machine& m, SDL_Window* machine_window);
  ~DebuggerWindow();
  DebuggerWindow(const DebuggerWindow&) = delete;
  DebuggerWindow& operator=(const DebuggerWindow&) = delete;

  debug::Symbols& symbols() { return symbols_; }
  debug::Debugger& debugger() { return debugger_; }

  // F10.  Returns false with a message when the window cannot be had.
  bool toggle(std::string& message);
  bool open() const;
  // Takes the events meant for the debugger window; true when it was one.
  bool handle(const SDL_Event& event);
  // Draws the window (a few dozen times a second at most), and shows the
  // frame as far as it is drawn in the machine's window once stopped.
  void update();
  // The SDL window id of the debugger window, 0 while closed.
  uint32_t window_id() const;

 private:
  struct Ui;
  void show_stopped_frame();
  Machine& m_;
  SDL_Window* machine_window_;
  debug::Symbols symbols_;
  debug::Debugger debugger_;
  std::unique_ptr<Ui> ui_;
  bool was_stopped_ = false;
};

// Whether this build carries the window.
bool debugger_window_built_in();

}  // namespace vantor::desktop
