#include "host/sdl/application.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "coprocessor/keyboard.h"
#include "core/machine.h"
#include "core/run_loop.h"
#include "firmware/builtin_data.h"
#include "firmware/builtin_roms.h"
#include "host/common/model_start.h"
#include "host/common/png_writer.h"
#include "host/sdl/file_chooser.h"
#include "host/sdl/debugger_window.h"
#include "host/sdl/icon.h"
#include "host/sdl/key_mapping.h"
#include "host/sdl/message_box.h"
#include "host/sdl/overlay.h"
#include "host/sdl/sdl_host.h"
#include "host/common/typing.h"
#include "host/sdl/user_files.h"
#include "host/sdl/x11_errors.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_file.h"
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
constexpr int SILENT_SINK_WAIT_MILLISECONDS = 2;
// While warping, the machine runs this long between looks at the events.
constexpr Uint64 WARP_BURST_MILLISECONDS = 10;
// How often the warp mark's frame rate is worked out again.
constexpr Uint64 WARP_RATE_MILLISECONDS = 500;

bool timing_reports() {
  const char* setting = std::getenv("VANTOR_TIMING");
  return setting != nullptr && std::strcmp(setting, "stderr") == 0;
}

// Writes bytes to path through a temporary file beside it, so a file that
// cannot be written whole leaves the old one as it was.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      error = "cannot write '" + path + "'";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// The frame as the window shows it at the default size: 672 x 540, every
// line twice.
std::vector<uint8_t> frame_as_shown(const FrameBuffer& frame) {
  std::vector<uint8_t> shown(static_cast<size_t>(FRAME_STRIDE) * FRAME_HEIGHT * 2);
  for (int32_t line = 0; line < FRAME_HEIGHT; ++line) {
    const uint8_t* from = frame.pixels + static_cast<size_t>(line) * FRAME_STRIDE;
    std::memcpy(&shown[static_cast<size_t>(2 * line) * FRAME_STRIDE], from, FRAME_STRIDE);
    std::memcpy(&shown[static_cast<size_t>(2 * line + 1) * FRAME_STRIDE], from, FRAME_STRIDE);
  }
  return shown;
}

// A state's thumbnail: every other pixel of each line, 336 x 270.
std::vector<uint8_t> thumbnail_of(const FrameBuffer& frame) {
  constexpr int32_t width = FRAME_WIDTH / 2;
  std::vector<uint8_t> small(static_cast<size_t>(width) * 3 * FRAME_HEIGHT);
  for (int32_t line = 0; line < FRAME_HEIGHT; ++line) {
    for (int32_t x = 0; x < width; ++x) {
      std::memcpy(&small[(static_cast<size_t>(line) * width + x) * 3],
                  frame.pixels + static_cast<size_t>(line) * FRAME_STRIDE + x * 6, 3);
    }
  }
  return small;
}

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
  explicit Application(const Options& options)
      : options_(options), typing_(options.typing) {}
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
  void text_typed(const char* text);
  void update_overlay();
  void say(const std::string& text);

  // The program's keys.  Each row gives what a press does (repeat is true
  // for the host's auto-repeat) and, where the key is held, what letting
  // it go does.
  struct ProgramKey {
    SDL_Scancode key;
    void (Application::*pressed)(bool repeat);
    void (Application::*released)();
  };
  static const ProgramKey program_keys[];
  void toggle_help(bool repeat);
  void open_file(bool repeat);
  void toggle_typing(bool repeat);
  void save_state(bool repeat);
  void previous_slot(bool repeat);
  void load_state(bool repeat);
  void next_slot(bool repeat);
  void screenshot(bool repeat);
  void toggle_fullscreen(bool repeat);
  void start_warp(bool repeat);
  void stop_warp();
  void show_slot();
  void load_program_file(const std::string& path);
  void load_image(const uint8_t* data, size_t length);

  const Options& options_;
  std::vector<uint8_t> program_;      // what Esc restarts; empty: nothing to load
  std::string program_name_ = "demo";  // names its state files
  Overlay overlay_;
  int32_t slot_ = FIRST_SLOT;
  bool typing_ = false;
  bool warping_ = false;
  Uint64 warp_started_ = 0;
  int64_t warp_first_frame_ = 0;
  Uint64 warp_rate_since_ = 0;
  int64_t warp_rate_frame_ = 0;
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
  // Keys reach the machine as key presses, and as typed text only in the
  // typing mode.
  SDL_StopTextInput();
  if (typing_) SDL_StartTextInput();
  overlay_.set_typing(typing_);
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
  if (options_.model >= 0) {
    program_ = model_start_image(
        ModelStart{options_.model, options_.memory_extension, options_.disk_drives},
        options_.rom_dir, error);
    if (program_.empty()) {
      std::fprintf(stderr, "vantor: %s\n", error.c_str());
      exit_status = 1;
      return false;
    }
    program_name_ = "model" + std::to_string(options_.model);
  } else if (!options_.program_bytes.empty()) {
    program_ = options_.program_bytes;
    program_name_ = program_name_for(options_.program_path);
  } else {
    const std::span<const uint8_t> demo = builtin_snapshot();
    program_.assign(demo.begin(), demo.end());
  }

  if (!create_window()) {
    std::fprintf(stderr, "vantor: cannot open a window: %s\n", SDL_GetError());
    exit_status = 1;
    return false;
  }
  host_ = std::make_unique<SdlHost>(window_, buffer_returned_event_, options_.scaling);
  host_->display().set_overlay(&overlay_);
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
    // SDL's own reason after the step, on the box and on standard error.
    const std::string reason = SDL_GetError();
    std::fprintf(stderr, "vantor: %s failed: %s\n", failed_step.c_str(), reason.c_str());
    host_->show_message(true, failed_step + "\n" + (reason.empty() ? "Fatal error" : reason),
                        "DirectDraw error");
    exit_status = 1;
    return false;
  }

  open_speech_stream(m);
  open_speaker_stream(m);
  host_->use_silent_sinks_where_missing(m);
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
  if (program_.empty()) {
    // A build without the demo: there is nothing to load, and the machine
    // starts from its reset vector instead.
    host_->show_message(false, "Erreur hdemo", "Info");
    reset_machine(m);
    build_palette(m);
  } else {
    load_image(program_.data(), program_.size());
  }
  m.shell.paused = was_paused;
}

// Loads a machine-state or cartridge image into the running machine.  The
// palette follows the setting just loaded: an image made for the
// monochrome screen starts monochrome.
void Application::load_image(const uint8_t* data, size_t length) {
  load_snapshot(*machine_, data, length);
  build_palette(*machine_);
}

// The 1 ms tick: at most one speaker buffer, and with it the machine.  A
// message box opened from inside the machine blocks this thread until it
// is closed, so the tick never runs inside another.
//
// While warping, the machine runs buffer after buffer for a short burst,
// each one handed back at once by the warp sinks.
void Application::tick() {
  if (!warping_) {
    refill_speaker_buffer(*machine_);
    return;
  }
  const Uint64 until = SDL_GetTicks64() + WARP_BURST_MILLISECONDS;
  do {
    refill_speaker_buffer(*machine_);
    host_->drain_warp();
  } while (warping_ && SDL_GetTicks64() < until);
  const Uint64 now = SDL_GetTicks64();
  if (now - warp_rate_since_ >= WARP_RATE_MILLISECONDS) {
    const int64_t frames = host_->frames_presented() - warp_rate_frame_;
    overlay_.set_warp(true, static_cast<int32_t>(frames * 1000 / static_cast<int64_t>(now - warp_rate_since_)));
    warp_rate_since_ = now;
    warp_rate_frame_ = host_->frames_presented();
  }
}

// A tick refills a buffer only when the audio device has handed one back.
bool Application::tick_has_work() {
  if (warping_) return true;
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
    // A silent sink hands buffers back only when asked, by the clock: the
    // loop then looks again every millisecond or so.
    int timeout = host_->advance_silent_sinks() ? SILENT_SINK_WAIT_MILLISECONDS
                                                : IDLE_WAIT_MILLISECONDS;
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
    if (running_ && (warping_ || SDL_GetTicks64() >= next_tick)) {
      tick();
      next_tick = SDL_GetTicks64() + TICK_MILLISECONDS;
    }
    update_overlay();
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
      // A window that loses the keyboard never hears F12 let go.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) stop_warp();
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
    case SDL_TEXTINPUT:
      text_typed(event.text.text);
      break;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        const std::string path = event.drop.file;
        SDL_free(event.drop.file);
        load_program_file(path);
      }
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

// F10 is left for the debugger window.
const Application::ProgramKey Application::program_keys[] = {
    {SDL_SCANCODE_F1, &Application::toggle_help, nullptr},
    {SDL_SCANCODE_F3, &Application::open_file, nullptr},
    {SDL_SCANCODE_F4, &Application::toggle_typing, nullptr},
    {SDL_SCANCODE_F5, &Application::save_state, nullptr},
    {SDL_SCANCODE_F6, &Application::previous_slot, nullptr},
    {SDL_SCANCODE_F7, &Application::load_state, nullptr},
    {SDL_SCANCODE_F8, &Application::next_slot, nullptr},
    {SDL_SCANCODE_F9, &Application::screenshot, nullptr},
    {SDL_SCANCODE_F11, &Application::toggle_fullscreen, nullptr},
    {SDL_SCANCODE_F12, &Application::start_warp, &Application::stop_warp},
};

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
  for (const ProgramKey& program_key : program_keys) {
    if (program_key.key == key.keysym.scancode) {
      (this->*program_key.pressed)(key.repeat != 0);
      return;
    }
  }
  const int32_t virtual_key = virtual_key_for(key.keysym.sym, key.keysym.scancode);
  if (virtual_key == VK_ESCAPE && overlay_.help_shown()) {
    overlay_.set_help(false);  // Esc closes the help first
  } else if (virtual_key == VK_PAUSE) {
    machine_->shell.paused = 1 - machine_->shell.paused;  // auto-repeat toggles again
  } else if (virtual_key == VK_ESCAPE) {
    restart_demo();  // auto-repeat restarts again
  } else if (typing_ && !typing_keeps_key(virtual_key)) {
    // The typed character comes as text instead.
  } else if (virtual_key != 0 && key.repeat == 0) {
    host_key_event(*machine_, virtual_key, true);
  }
}

void Application::key_up(const SDL_KeyboardEvent& key) {
  for (const ProgramKey& program_key : program_keys) {
    if (program_key.key == key.keysym.scancode) {
      if (program_key.released != nullptr) (this->*program_key.released)();
      return;
    }
  }
  // A key let go with Alt held stays down for the machine until it is let
  // go again without Alt.
  if (alt_held(key)) return;
  const int32_t virtual_key = virtual_key_for(key.keysym.sym, key.keysym.scancode);
  if (typing_ && !typing_keeps_key(virtual_key)) return;
  if (virtual_key != 0) host_key_event(*machine_, virtual_key, false);
}

void Application::text_typed(const char* text) {
  if (typing_) type_text(*machine_, text);
}

void Application::say(const std::string& text) {
  overlay_.show_message(text, SDL_GetTicks64());
  if (timing_reports()) {
    std::fprintf(stderr, "vantor: %s\n", text.c_str());
    std::fflush(stderr);
  }
}

void Application::update_overlay() {
  overlay_.set_paused(machine_->shell.paused == 1);
  if (overlay_.update(SDL_GetTicks64()) && overlay_.redraw()) host_->display().overlay_changed();
}

void Application::toggle_help(bool) { overlay_.set_help(!overlay_.help_shown()); }

void Application::open_file(bool repeat) {
  if (repeat) return;
  const std::string path = choose_file(window_);
  if (!path.empty()) load_program_file(path);
}

void Application::load_program_file(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!read_snapshot_file(path, bytes, problem) || !check_machine_state(bytes, path, problem)) {
    std::fprintf(stderr, "vantor: %s\n", problem.c_str());
    host_->show_message(true, problem, "vantor");
    return;
  }
  program_ = std::move(bytes);
  program_name_ = program_name_for(path);
  restart_demo();
  say("Running " + path);
}

void Application::toggle_typing(bool repeat) {
  if (repeat) return;
  typing_ = !typing_;
  if (typing_) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
  overlay_.set_typing(typing_);
  say(typing_ ? "Keyboard: typing (F4: by position)" : "Keyboard: by position (F4: typing)");
}

void Application::show_slot() {
  const std::string path = states_directory() + state_file_name(program_name_, slot_);
  std::error_code ignored;
  say("Slot " + std::to_string(slot_) +
      (std::filesystem::exists(path, ignored) ? "" : " (empty)"));
}

void Application::previous_slot(bool) {
  slot_ = slot_ == FIRST_SLOT ? LAST_SLOT : slot_ - 1;
  show_slot();
}

void Application::next_slot(bool) {
  slot_ = slot_ == LAST_SLOT ? FIRST_SLOT : slot_ + 1;
  show_slot();
}

void Application::save_state(bool repeat) {
  if (repeat) return;
  const std::string directory = states_directory();
  const std::string path = directory + state_file_name(program_name_, slot_);
  std::string error;
  if (!make_directories(directory)) {
    error = "cannot make the folder '" + directory + "'";
  } else if (write_whole_file(path, save_snapshot(*machine_), error)) {
    const std::vector<uint8_t> thumbnail = thumbnail_of(machine_->frame);
    std::string thumbnail_error;  // a state without its picture still loads
    write_png(directory + thumbnail_file_name(program_name_, slot_), thumbnail.data(),
              FRAME_WIDTH / 2, FRAME_HEIGHT, thumbnail_error);
    say("Slot " + std::to_string(slot_) + " saved: " + path);
    return;
  }
  std::fprintf(stderr, "vantor: %s\n", error.c_str());
  say("Slot " + std::to_string(slot_) + " not saved: " + error);
}

void Application::load_state(bool repeat) {
  if (repeat) return;
  const std::string path = states_directory() + state_file_name(program_name_, slot_);
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    say("Slot " + std::to_string(slot_) + " is empty: nothing loaded");
    return;
  }
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!read_snapshot_file(path, bytes, problem) || bytes.size() != SNAPSHOT_SIZE ||
      !check_machine_state(bytes, path, problem)) {
    if (problem.empty()) problem = "'" + path + "' is not a machine-state image";
    std::fprintf(stderr, "vantor: %s\n", problem.c_str());
    say("Slot " + std::to_string(slot_) + " not loaded: " + problem);
    return;
  }
  const int32_t was_paused = machine_->shell.paused;
  machine_->shell.paused = 1;
  load_image(bytes.data(), bytes.size());
  machine_->shell.paused = was_paused;
  say("Slot " + std::to_string(slot_) + " loaded");
}

void Application::screenshot(bool repeat) {
  if (repeat) return;
  const std::string directory = pictures_directory();
  const std::string name = screenshot_file_name(std::time(nullptr));
  // Two in the same second get "-2", "-3" ... before the extension.
  std::string path = directory + name;
  std::error_code ignored;
  for (int32_t n = 2; std::filesystem::exists(path, ignored); ++n) {
    path = directory + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
  }
  const std::vector<uint8_t> shown = frame_as_shown(machine_->frame);
  std::string error;
  if (!make_directories(directory)) {
    error = "cannot make the folder '" + directory + "'";
  } else if (write_png(path, shown.data(), FRAME_WIDTH, FRAME_HEIGHT * 2, error)) {
    say("Screenshot: " + path);
    return;
  }
  std::fprintf(stderr, "vantor: %s\n", error.c_str());
  say("No screenshot: " + error);
}

void Application::toggle_fullscreen(bool) { host_->display().toggle_fullscreen(); }

// F12 is held: the machine runs as fast as it can until it is let go.
void Application::start_warp(bool repeat) {
  if (warping_) return;
  warping_ = true;
  host_->set_warp(*machine_, true);
  warp_started_ = warp_rate_since_ = SDL_GetTicks64();
  warp_first_frame_ = warp_rate_frame_ = host_->frames_presented();
  overlay_.set_warp(true, 0);
}

void Application::stop_warp() {
  if (!warping_) return;
  warping_ = false;
  host_->set_warp(*machine_, false);
  overlay_.set_warp(false, 0);
  const Uint64 elapsed = SDL_GetTicks64() - warp_started_;
  const int64_t frames = host_->frames_presented() - warp_first_frame_;
  if (timing_reports() && elapsed > 0) {
    std::fprintf(stderr, "vantor: warp ran %lld frames in %llu ms, %.1f frames per second\n",
                 static_cast<long long>(frames), static_cast<unsigned long long>(elapsed),
                 frames * 1000.0 / static_cast<double>(elapsed));
    std::fflush(stderr);
  }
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
