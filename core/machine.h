// The one record of machine state.  Every module's operations take it
// explicitly, so any number of machines can exist side by side.
#pragma once

#include <cstdint>
#include <string>

#include "coprocessor/coprocessor_state.h"
#include "core/cpu_state.h"
#include "core/host.h"
#include "core/speaker_state.h"
#include "machine/memory_state.h"
#include "speech/speech_state.h"
#include "video/video_state.h"

namespace vantor {

// What the host shell feeds the machine and reads back.
struct HostShell {
  int32_t paused = 0;
  uint16_t mouse_x = 0;  // client coordinates of the last mouse move
  uint16_t mouse_y = 0;
  int32_t target_width = 0;  // rectangle the last presented frame covered
  int32_t target_height = 0;
  std::string start_directory;  // with a trailing '/'
};

struct DebugHook;  // core/debug_hook.h

struct Machine {
  CpuState cpu;
  MachineClock clock;
  MemoryBus bus;
  Memory memory;
  PeripheralFile peripheral;
  RomImages roms;
  Configuration config;
  VideoProcessor video;
  FrameBuffer frame;
  Palette palette;
  PointerDevice pointer;
  Coprocessor coprocessor;
  Keyboard keyboard;
  Printer printer;
  SpeechSynth speech;
  SpeechStream speech_stream;
  SpeakerStream speaker;
  HostShell shell;
  Host* host = nullptr;
  DebugHook* debugger = nullptr;  // set only while a debugger has something to watch
};

}  // namespace vantor
