#include "host/sdl/application.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "coprocessor/keyboard.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "firmware/builtin_roms.h"
#include "host/sdl/debugger_window.h"
#include "host/sdl/icon.h"
#include "host/sdl/key_mapping.h"
#include "host/sdl/message_box.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/x11_errors.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"
#include "speech/speech.h"
#include "video/palette.h"
#include "video/pointer.h"

namespace vantor::desktop {
namespace {

constexpr const char* WINDOW_CLASS = "VANTOR";
constexpr const char* WINDOW_TITLE = "KORVIDANE pour Windows - https://vantor.invalid/";
constexpr Uint64 TICK_MILLISECONDS = 1;
// How long the loop sleeps at most while every speaker buffer is queued.
// The speaker device wakes it as soon as one comes back.
constexpr int IDLE_WAIT_MILLISECONDS = 100;

// "DISPLAY is ':0'" or "DISPLAY is not set".
std::string describe_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == 0) return std::string(name) + " is not set";
  return std::string(name) + " is '" + value + "'";
}

// Without a display SDL falls back to drivers that show nothing; the
// program would then run where no one can see or stop it.  They are used
// only when asked for by name (SDL_VIDEODRIVER).
bool on_a_display() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (asked != nullptr && *asked != 0) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  for (const char* hidden : {"offscreen", "dummy", "evdev"}) {
    if (std::strcmp(driver, hidden) != 0) continue;
    const std::string displays = describe_variable("DISPLAY") + ", " +
                                 describe_variable("WAYLAND_DISPLAY");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no display could be opened (%s)", displays.c_str());
    return false;
  }
  return true;
}

bool alt_held(const SDL_KeyboardEvent& key) { return (key.keysym.mod & KMOD_ALT) != 0; }

class Application {
 public:
  explicit Application(const Options& options) : options_(options) {}
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Brings the machine up.  Returns false, with the exit status, when the
  // program cannot go on.
  bool start(int& exit_status);
  void run_event_loop();

 private:
  bool create_window();
  void set_icon();
  void restart_demo();
  void tick();
  bool tick_has_work();
  void handle(const SDL_Event& event);
  void key_down(const SDL_KeyboardEvent& key);
  void key_up(const SDL_KeyboardEvent& key);
  void mouse_moved(const SDL_MouseMotionEvent& motion);
  void mouse_button(const SDL_MouseButtonEvent& button, bool pressed);

  const Options& options_;
  std::unique_ptr<Machine> machine_ = std::make_unique<Machine>();
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlHost> host_;
  SDL_Cursor* arrow_cursor_ = nullptr;
  SDL_Cursor* cross_cursor_ = nullptr;
  bool cross_shown_ = false;
  std::unique_ptr<DebuggerWindow> debugger_window_;
  uint32_t buffer_returned_event_ = 0;
  bool running_ = true;
};

Application::~Application() {
  debugger_window_.reset();
  // The audio devices go first: their callbacks count buffers in the
  // machine, which must outlive them.
  host_.reset();
  if (arrow_cursor_ != nullptr) SDL_FreeCursor(arrow_cursor_);
  if (cross_cursor_ != nullptr) SDL_FreeCursor(cross_cursor_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool Application::create_window() {
  // X11 reads the window class from the environment when the window is made.
  setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 1);
  SDL_SetHint(SDL_HINT_APP_NAME, WINDOW_CLASS);
  // SDL's own renderer, drawing straight into the window: stretching one
  // small frame costs it about a millisecond, where OpenGL without a
  // graphics card (a virtual machine, Xvfb) costs ten times that.  The
  // environment variables SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION
  // still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  filter_x11_errors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  if (!on_a_display()) return false;
  // Created hidden at the default client size and shown once sized, so the
  // window never appears at another size first.
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 672, 540,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return false;
  buffer_returned_event_ = SDL_RegisterEvents(1);
  set_icon();
  arrow_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  cross_cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR);
  if (arrow_cursor_ != nullptr) SDL_SetCursor(arrow_cursor_);
  // Keys reach the machine as key presses only, never as typed text.
  SDL_StopTextInput();
  return true;
}

void Application::set_icon() {
  IconPixels pixels = vantoricon();
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;  // a window without its icon still works
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool Application::start(int& exit_status) {
  Machine& m = *machine_;
  // The ROM images first: a bad one ends the program before any window.
  std::string error;
  if (!install_builtin_roms(m, error)) {
    std::fprintf(stderr, "vantor: %s\n", error.c_str());
    exit_status = 1;
    return false;
  }
  if (!options_.rom_dir.empty() && !load_rom_images(m, options_.rom_dir, error)) {
    std::fprintf(stderr, "vantor: %s\n", error.c_str());
    exit_status = 1;  // a ROM image that cannot be used
    return false;
  }

  if (!create_window()) {
    std::fprintf(stderr, "vantor: cannot open a window: %s\n", SDL_GetError());
    exit_status = 1;
    return false;
  }
  host_ = std::make_unique<SdlHost>(window_, buffer_returned_event_);
  m.host = host_.get();
  debugger_window_ = std::make_unique<DebuggerWindow>(m, window_);
  for (const std::string& path : options_.symbol_files) {
    if (!debugger_window_->symbols().load_file(path, error)) {
      std::fprintf(stderr, "vantor: %s\n", error.c_str());
      exit_status = 1;
      return false;
    }
  }
  m.shell.paused = 0;

  apply_defaults(m);
  SDL_SetWindowTitle(window_, WINDOW_TITLE);

  host_->size_window(m.config.window_scale_x, m.config.window_scale_y);
  SDL_ShowWindow(window_);
  std::string failed_step;
  if (!host_->display().create(failed_step)) {
    host_->show_message(true, failed_step + "\nFatal error", "DirectDraw error");
    exit_status = 1;
    return false;
  }

  open_speech_stream(m);
  open_speaker_stream(m);
  restart_demo();
  if (options_.debug) {
    debugger_window_->debugger().stop();
    if (!debugger_window_->toggle(error)) host_->show_message(true, error, "Info");
  }
  return true;
}

// Loads the program again, in whatever pause state the user had chosen.
void Application::restart_demo() {
  Machine& m = *machine_;
  const int32_t was_paused = m.shell.paused;
  m.shell.paused = 1;
  build_palette(m);
  std::span<const uint8_t> program = builtin_snapshot();
  if (!options_.program_bytes.empty()) program = options_.program_bytes;
  if (program.empty()) {
    // A build without the demo: there is nothing to load, and the machine
    // starts from its reset vector instead.
    host_->show_message(false, "Erreur hdemo", "Info");
    reset_machine(m);
  } else {
    load_snapshot(m, program.data(), program.size());
  }
  m.shell.paused = was_paused;
}

// The 1 ms tick: at most one speaker buffer, and with it the machine.  A
// message box opened from inside the machine blocks this thread until it
// is closed, so the tick never runs inside another.
void Application::tick() { refill_speaker_buffer(*machine_); }

// A tick refills a buffer only when the audio device has handed one back.
bool Application::tick_has_work() {
  std::lock_guard<std::mutex> lock(machine_->speaker.speaker_lock);
  return machine_->speaker.free_buffers > 0;
}

void Application::run_event_loop() {
  Uint64 next_tick = SDL_GetTicks64() + TICK_MILLISECONDS;
  while (running_) {
    // Sleeps until an event comes or, while a buffer is free, until the
    // tick is due.  Ticks that would find no free buffer are not woken for:
    // waking a thousand times a second for nothing costs more than running
    // the machine.
    int timeout = IDLE_WAIT_MILLISECONDS;
    if (tick_has_work()) {
      const Uint64 now = SDL_GetTicks64();
      timeout = next_tick > now ? static_cast<int>(next_tick - now) : 0;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout)) {
      handle(event);
      // The rest of what that wait fetched, without asking the window
      // system again.
      while (running_ &&
             SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        handle(event);
      }
    }
    if (running_ && SDL_GetTicks64() >= next_tick) {
      tick();
      next_tick = SDL_GetTicks64() + TICK_MILLISECONDS;
    }
    if (running_) debugger_window_->update();
  }
}

void Application::handle(const SDL_Event& event) {
  // F10 in either window opens or closes the debugger window; the rest of
  // what is meant for that window stays there.
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_F10 &&
      event.key.repeat == 0 && !alt_held(event.key)) {
    std::string message;
    if (!debugger_window_->toggle(message)) host_->show_message(true, message, "Info");
    return;
  }
  if (debugger_window_->handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) running_ = false;
      host_->display().mark_damaged();
      break;
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      key_up(event.key);
      break;
    case SDL_MOUSEMOTION:
      mouse_moved(event.motion);
      break;
    case SDL_MOUSEBUTTONDOWN:
      mouse_button(event.button, true);
      break;
    case SDL_MOUSEBUTTONUP:
      mouse_button(event.button, false);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      host_->display().mark_lost();
      break;
    default:
      if (event.type == buffer_returned_event_) host_->buffer_returned_seen();
      break;
  }
}

void Application::key_down(const SDL_KeyboardEvent& key) {
  // With Alt held a key belongs to the program, never to the machine.
  if (alt_held(key)) {
    if (key.keysym.scancode == SDL_SCANCODE_RETURN || key.keysym.scancode == SDL_SCANCODE_KP_ENTER) {
      host_->display().toggle_fullscreen();  // auto-repeat toggles again
    } else if (key.keysym.scancode == SDL_SCANCODE_F4) {
      running_ = false;
    }
    return;
  }
  const int32_t virtual_key = virtual_key_for(key.keysym.sym, key.keysym.scancode);
  if (virtual_key == VK_PAUSE) {
    machine_->shell.paused = 1 - machine_->shell.paused;  // auto-repeat toggles again
  } else if (virtual_key == VK_ESCAPE) {
    restart_demo();  // auto-repeat restarts again
  } else if (virtual_key != 0 && key.repeat == 0) {
    host_key_event(*machine_, virtual_key, true);
  }
}

void Application::key_up(const SDL_KeyboardEvent& key) {
  // A key let go with Alt held stays down for the machine until it is let
  // go again without Alt.
  if (alt_held(key)) return;
  const int32_t virtual_key = virtual_key_for(key.keysym.sym, key.keysym.scancode);
  if (virtual_key != 0) host_key_event(*machine_, virtual_key, false);
}

void Application::mouse_moved(const SDL_MouseMotionEvent& motion) {
  int32_t x = motion.x;
  int32_t y = motion.y;
  host_->display().window_to_pixels(x, y);
  machine_->shell.mouse_x = static_cast<uint16_t>(x);
  machine_->shell.mouse_y = static_cast<uint16_t>(y);
  // The arrow on the top row, the cross over the rest of the picture.
  const bool want_cross = machine_->shell.mouse_y != 0;
  if (want_cross != cross_shown_) {
    SDL_Cursor* cursor = want_cross ? cross_cursor_ : arrow_cursor_;
    if (cursor != nullptr) SDL_SetCursor(cursor);
    cross_shown_ = want_cross;
  }
}

void Application::mouse_button(const SDL_MouseButtonEvent& button, bool pressed) {
  if (button.button == SDL_BUTTON_LEFT) pointer_button(*machine_, 1, pressed);
  if (button.button == SDL_BUTTON_RIGHT) pointer_button(*machine_, 2, pressed);
}

}  // namespace

int run_application(const Options& options) {
  Application application(options);
  int exit_status = 0;
  if (!application.start(exit_status)) return exit_status;
  application.run_event_loop();
  return 0;
}

}  // namespace vantor::desktop
