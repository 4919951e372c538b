#include "host/sdl/debugger_window.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "debug/views.h"

#ifdef VANTOR_IMGUI
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>
#endif

namespace vantor::desktop {

// The frame as far as the machine had drawn it when it stopped, once.
void DebuggerWindow::show_stopped_frame() {
  // Acts on the change from running to stopped: was_stopped_ holds the state seen by the previous
  // call, so a machine that stays stopped is presented once, and seeing it run again arms the next
  // time.
  const bool stopped = debugger_.stopped();
  if (stopped && !was_stopped_ && m_.host != nullptr) {
    m_.host->present_frame(m_.frame.pixels, m_.shell.target_width, m_.shell.target_height);
  }
  was_stopped_ = stopped;
}

#ifdef VANTOR_IMGUI

namespace {

constexpr int WINDOW_WIDTH = 760;
constexpr int WINDOW_HEIGHT = 720;
// At most 25 draws a second (1000 / 40).
constexpr Uint64 DRAW_INTERVAL_MS = 40;
constexpr int DISASSEMBLY_LINES = 20;

// Unformatted, so a percent sign in a line is printed and not read as a conversion.
void text_lines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ImGui::TextUnformatted(line.c_str());
}

}  // namespace

// Lives only while the window is open. toggle() fills it step by step, so any of the three
// pointers may still be null when it is destroyed.
struct DebuggerWindow::Ui {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* context = nullptr;
  Uint64 last_draw = 0;
  uint16_t disassembly_top = 0;
  int memory_source = 0;  // 0 CPU space, 1 VRAM, 2... the named buffers
  int memory_address = 0;
  int poke_address = 0;
  int poke_value = 0;
  int new_address = 0;
  // Index into the kinds list of the Points tab: 0 read, 1 write, 2 access.
  int watch_kind = 1;  // read, write, access
  int new_port = 46;
  // The title last handed to SDL, kept to tell when it changes.
  std::string title;

  // Tears down in reverse order of creation. The backends keep their data in the current context,
  // so that is selected first and destroyed after them; the renderer outlives the backend that
  // draws with it, and the window goes last.
  ~Ui() {
    if (context != nullptr) {
      ImGui::SetCurrentContext(context);
      ImGui_ImplSDLRenderer_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext(context);
    }
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};

bool debugger_window_built_in() { return true; }

DebuggerWindow::DebuggerWindow(Machine& m, SDL_Window* machine_window)
    : m_(m), machine_window_(machine_window), debugger_(m) {}

// Defined here, where Ui is a complete type, because unique_ptr has to delete it.
DebuggerWindow::~DebuggerWindow() = default;

bool DebuggerWindow::open() const { return ui_ != nullptr; }

uint32_t DebuggerWindow::window_id() const {
  return ui_ != nullptr ? SDL_GetWindowID(ui_->window) : 0;
}

// Builds the new Ui in a local and moves it to ui_ only when everything is there. A failure
// therefore leaves the window closed, and the local's destructor frees whatever had been made.
// Closing also returns true.
bool DebuggerWindow::toggle(std::string& message) {
  if (ui_ != nullptr) {
    ui_.reset();
    return true;
  }
  auto ui = std::make_unique<Ui>();
  int x = SDL_WINDOWPOS_UNDEFINED;
  int y = SDL_WINDOWPOS_UNDEFINED;
  if (machine_window_ != nullptr) {
    int w = 0;
    SDL_GetWindowPosition(machine_window_, &x, &y);
    SDL_GetWindowSize(machine_window_, &w, nullptr);
    // A machine window at x = 100 that is 672 wide puts this one at 780.
    x += w + 8;  // beside the machine's window
  }
  ui->window =
      SDL_CreateWindow("vantor debugger", x, y, WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_RESIZABLE);
  // Without a window the renderer stays null too, so the one test below covers both failures.
  if (ui->window != nullptr) ui->renderer = SDL_CreateRenderer(ui->window, -1, 0);
  if (ui->renderer == nullptr) {
    message = std::string("the debugger window cannot be opened: ") + SDL_GetError();
    return false;
  }
  ui->context = ImGui::CreateContext();
  // Both backend init calls work on the current context, so it has to be selected before them.
  ImGui::SetCurrentContext(ui->context);
  ImGui::GetIO().IniFilename = nullptr;  // no file left behind
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(ui->window);
  ImGui_ImplSDLRenderer_Init(ui->renderer);
  ui->disassembly_top = m_.cpu.pc;
  ui_ = std::move(ui);
  return true;
}

// Sorts events by the window id they carry. False leaves the event to the caller; an event for
// this window counts as taken even if nothing in the interface uses it.
bool DebuggerWindow::handle(const SDL_Event& event) {
  if (ui_ == nullptr) return false;
  const uint32_t id = SDL_GetWindowID(ui_->window);
  uint32_t event_window = 0;
  switch (event.type) {
    case SDL_WINDOWEVENT:
      event_window = event.window.windowID;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      event_window = event.key.windowID;
      break;
    case SDL_TEXTINPUT:
      event_window = event.text.windowID;
      break;
    case SDL_MOUSEMOTION:
      event_window = event.motion.windowID;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event_window = event.button.windowID;
      break;
    case SDL_MOUSEWHEEL:
      event_window = event.wheel.windowID;
      break;
    // Event types not listed, such as SDL_QUIT, are never claimed.
    default:
      return false;
  }
  if (event_window != id) return false;
  // Returns at once, since ui_ and its context are gone after the reset.
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    ui_.reset();
    return true;
  }
  // Only the first press counts as a shortcut, so holding F5 does not flip between run and stop.
  // Repeats fall through to ImGui, where a held key still repeats in a text field.
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
    const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    switch (event.key.keysym.scancode) {
      case SDL_SCANCODE_F5:
        if (debugger_.stopped()) {
          debugger_.resume();
        } else {
          debugger_.stop();
        }
        return true;
      case SDL_SCANCODE_F7:
        debugger_.step(1);
        return true;
      case SDL_SCANCODE_F8:
        if (shift) {
          debugger_.finish();
        } else {
          debugger_.next();
        }
        return true;
      default:
        break;
    }
  }
  ImGui::SetCurrentContext(ui_->context);
  ImGui_ImplSDL2_ProcessEvent(&event);
  return true;
}

// The stopped picture comes before the two early returns, so it is shown even when the window is
// closed or a draw is not yet due. The state is read once at the top, so title, button and text
// agree within one draw; a click shows its effect in a later one.
void DebuggerWindow::update() {
  const bool stopped = debugger_.stopped();
  show_stopped_frame();
  if (ui_ == nullptr) return;
  const Uint64 now = SDL_GetTicks64();
  // After a draw at 1000 ms, a call at 1020 returns here and one at 1040 draws.
  if (now - ui_->last_draw < DRAW_INTERVAL_MS) return;
  ui_->last_draw = now;

  Ui& ui = *ui_;
  // The title says where the machine stands, for a glance from the
  // machine's window (and for the desktop tests).
  char where[16];
  std::snprintf(where, sizeof where, " at %04X", m_.cpu.pc);
  const std::string title =
      "vantor debugger - " + (stopped ? "stopped: " + debug::reason_text(debugger_.reason()) + where
                                      : std::string("running"));
  // The title is set only when its text changes, not on every draw.
  if (title != ui.title) {
    SDL_SetWindowTitle(ui.window, title.c_str());
    ui.title = title;
  }
  ImGui::SetCurrentContext(ui.context);
  // The backends go first: they supply the display size, time and input that ImGui::NewFrame works
  // from.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // Set on every draw, so the one ImGui window keeps filling the SDL window as it is resized.
  ImGui::SetNextWindowPos(viewport->Pos);
  ImGui::SetNextWindowSize(viewport->Size);
  ImGui::Begin(
      "debugger", nullptr,
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);

  // Run control.
  if (ImGui::Button(stopped ? "Run (F5)" : "Stop (F5)")) {
    if (stopped) {
      debugger_.resume();
    } else {
      debugger_.stop();
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Step (F7)")) debugger_.step(1);
  ImGui::SameLine();
  if (ImGui::Button("Over (F8)")) debugger_.next();
  ImGui::SameLine();
  if (ImGui::Button("Out (Shift+F8)")) debugger_.finish();
  ImGui::SameLine();
  ImGui::Text("%s",
              stopped ? ("stopped: " + debug::reason_text(debugger_.reason())).c_str() : "running");

  // Registers and flags.
  CpuState& cpu = m_.cpu;
  ImGui::Separator();
  ImGui::SetNextItemWidth(60);
  // Edits pc in place, through the pointer. The stack pointer and status below go through byte
  // copies, written back only when edited.
  ImGui::InputScalar("pc", ImGuiDataType_U16, &cpu.pc, nullptr, nullptr, "%04X",
                     ImGuiInputTextFlags_CharsHexadecimal);
  uint8_t sp = static_cast<uint8_t>(cpu.sp);
  uint8_t st = static_cast<uint8_t>(cpu.st);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(40);
  if (ImGui::InputScalar("sp", ImGuiDataType_U8, &sp, nullptr, nullptr, "%02X",
                         ImGuiInputTextFlags_CharsHexadecimal)) {
    cpu.sp = sp;
  }
  ImGui::SameLine();
  ImGui::SetNextItemWidth(40);
  if (ImGui::InputScalar("st", ImGuiDataType_U8, &st, nullptr, nullptr, "%02X",
                         ImGuiInputTextFlags_CharsHexadecimal)) {
    cpu.st = st;
  }
  // Bits 7 to 4 as checkboxes; the low four can be changed only in the st field. With st at 90,
  // clearing C gives 90 & ~80 = 10 (hex).
  for (int bit = 7; bit >= 4; --bit) {
    static constexpr const char* NAMES[8] = {"", "", "", "", "I", "Z", "N", "C"};
    bool set = (cpu.st >> bit) & 1;
    ImGui::SameLine();
    if (ImGui::Checkbox(NAMES[bit], &set))
      cpu.st = set ? cpu.st | (1 << bit) : cpu.st & ~(1 << bit);
  }
  // 128 cells in 16 columns make 8 rows; TableNextColumn starts a new row by itself.
  if (ImGui::BeginTable("registers", 16, ImGuiTableFlags_SizingFixedFit)) {
    for (int r = 0; r < 128; ++r) {
      ImGui::TableNextColumn();
      // The fields have empty labels, so the register number is what gives each its own id.
      ImGui::PushID(r);
      ImGui::SetNextItemWidth(24);
      ImGui::InputScalar("", ImGuiDataType_U8, &cpu.registers[r], nullptr, nullptr, "%02X",
                         ImGuiInputTextFlags_CharsHexadecimal);
      if (ImGui::IsItemHovered())
        ImGui::SetTooltip(r == 0 ? "A (R0)" : r == 1 ? "B (R1)" : "R%d", r);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }

  if (ImGui::BeginTabBar("views")) {
    if (ImGui::BeginTabItem("Code")) {
      // The view follows pc when it leaves it.
      int32_t address = ui.disassembly_top;
      bool pc_shown = false;
      std::vector<uint16_t> addresses;
      // Instruction lengths vary, so only decoding from the top tells where lines start. This pass
      // looks for pc among those starts, and the view jumps to pc if it is not one. With lines at
      // C000, C002 and C005, a pc of C003 counts as not shown.
      for (int i = 0; i < DISASSEMBLY_LINES; ++i) {
        int32_t length = 1;
        debug::disassembly_line(m_, static_cast<uint16_t>(address), symbols_, &length);
        addresses.push_back(static_cast<uint16_t>(address));
        pc_shown = pc_shown || address == cpu.pc;
        // Wraps at the end of the address space: FFFF plus 2 goes on at 0001.
        address = (address + length) & 0xFFFF;
      }
      if (!pc_shown) ui.disassembly_top = cpu.pc;
      address = ui.disassembly_top;
      for (int i = 0; i < DISASSEMBLY_LINES; ++i) {
        int32_t length = 1;
        const std::string line =
            debug::disassembly_line(m_, static_cast<uint16_t>(address), symbols_, &length);
        const bool at_pc = address == cpu.pc;
        const bool marked = debugger_.breakpoint_at(static_cast<uint16_t>(address)) != nullptr;
        // Both marks take two columns whether present or not, so the code stays aligned. A click
        // shows its star from the next draw on, as this text is already built.
        const std::string text = std::string(marked ? "* " : "  ") + (at_pc ? "> " : "  ") + line;
        ImGui::PushID(i);
        if (ImGui::Selectable(text.c_str(), at_pc)) {
          debugger_.toggle_breakpoint(static_cast<uint16_t>(address));  // a click sets or clears it
        }
        ImGui::PopID();
        address = (address + length) & 0xFFFF;
      }
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Memory")) {
      std::vector<debug::NamedBuffer> buffers = debug::named_buffers(m_);
      // The two fixed entries come first, so source 3 is buffers[1]; hence the - 2 wherever a
      // buffer is picked.
      std::vector<const char*> names = {"CPU space", "VRAM"};
      for (const debug::NamedBuffer& b : buffers) names.push_back(b.name);
      ImGui::SetNextItemWidth(140);
      ImGui::Combo("source", &ui.memory_source, names.data(), static_cast<int>(names.size()));
      ImGui::SameLine();
      ImGui::SetNextItemWidth(80);
      ImGui::InputInt("address", &ui.memory_address, 16, 256, ImGuiInputTextFlags_CharsHexadecimal);
      const int size = ui.memory_source < 2
                           ? 0x10000
                           : static_cast<int>(buffers[ui.memory_source - 2].bytes.size());
      // Clamped first, then rounded down to a row of 16. In a buffer of 2000 hex bytes, 2345
      // becomes 1FFF and then 1FF0.
      ui.memory_address = std::clamp(ui.memory_address, 0, size - 1) & ~0xF;
      std::vector<std::string> rows;
      if (ui.memory_source == 0) {
        rows = debug::memory_rows(m_, static_cast<uint16_t>(ui.memory_address), 256);
      } else if (ui.memory_source == 1) {
        rows = debug::vram_rows(m_, static_cast<uint16_t>(ui.memory_address), 256);
      } else {
        const std::span<uint8_t> bytes = buffers[ui.memory_source - 2].bytes;
        // The count is cut at the end of the buffer, so the reader never indexes past it: from
        // 1FF0 in 2000 hex bytes, 16 are left.
        rows = debug::byte_rows(static_cast<uint32_t>(ui.memory_address),
                                std::min(256, size - ui.memory_address),
                                [&bytes](uint32_t a) { return bytes[a]; });
      }
      text_lines(rows);
      ImGui::SetNextItemWidth(80);
      ImGui::InputInt("at", &ui.poke_address, 0, 0, ImGuiInputTextFlags_CharsHexadecimal);
      ImGui::SameLine();
      ImGui::SetNextItemWidth(40);
      ImGui::InputInt("value", &ui.poke_value, 0, 0, ImGuiInputTextFlags_CharsHexadecimal);
      ImGui::SameLine();
      // Only the low byte of the value is written. In the two 64 KB spaces the address is cut to
      // 16 bits, so 10005 writes to 0005; in a named buffer an address outside it writes nothing.
      if (ImGui::Button("Write")) {
        const uint8_t value = static_cast<uint8_t>(ui.poke_value);
        if (ui.memory_source == 0) {
          debug::poke(m_, static_cast<uint16_t>(ui.poke_address), value);
        } else if (ui.memory_source == 1) {
          m_.video.vram[ui.poke_address & 0xFFFF] = value;
        } else if (ui.poke_address >= 0 && ui.poke_address < size) {
          buffers[ui.memory_source - 2].bytes[ui.poke_address] = value;
        }
      }
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Devices")) {
      text_lines(debug::port_lines(m_));
      ImGui::Separator();
      text_lines(debug::video_lines(m_));
      ImGui::Separator();
      text_lines(debug::link_lines(m_));
      ImGui::Separator();
      text_lines(debug::speech_lines(m_));
      ImGui::Separator();
      text_lines(debug::clock_lines(m_));
      ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Points")) {
      ImGui::SetNextItemWidth(80);
      // The part after ## belongs to the id but is not displayed.
      ImGui::InputInt("address##new", &ui.new_address, 0, 0, ImGuiInputTextFlags_CharsHexadecimal);
      const uint16_t at = static_cast<uint16_t>(ui.new_address);
      ImGui::SameLine();
      if (ImGui::Button("Break")) debugger_.add_breakpoint(at);
      ImGui::SameLine();
      ImGui::SetNextItemWidth(90);
      const char* kinds[] = {"read", "write", "access"};
      ImGui::Combo("##kind", &ui.watch_kind, kinds, 3);
      ImGui::SameLine();
      // Watches the single address at. Kind 0 sets only the read flag, 1 only the write flag, and
      // 2 passes both tests.
      if (ImGui::Button("Watch"))
        debugger_.add_watch(at, at, ui.watch_kind != 1, ui.watch_kind != 0);
      ImGui::SetNextItemWidth(80);
      ImGui::InputInt("port", &ui.new_port, 0, 0);
      ImGui::SameLine();
      if (ImGui::Button("Watch port")) {
        // The port number keeps its low byte: 300 becomes 44.
        debugger_.add_port_watch(static_cast<uint8_t>(ui.new_port), ui.watch_kind != 1,
                                 ui.watch_kind != 0);
      }
      ImGui::SameLine();
      // A negative vector stands for any interrupt, as the list below prints it.
      if (ImGui::Button("Catch interrupts")) debugger_.add_interrupt_catch(-1);
      ImGui::SameLine();
      if (ImGui::Button("Catch unimplemented")) debugger_.add_unimplemented_catch();
      ImGui::Separator();
      // The id whose delete button was pressed, 0 for none. Removal waits until the loop is over,
      // since it would change the list being walked.
      int32_t remove = 0;
      for (const debug::Point& p : debugger_.points()) {
        char text[96];
        const char* access = p.on_read && p.on_write ? "access" : p.on_read ? "read" : "write";
        switch (p.kind) {
          case debug::PointKind::breakpoint:
            // A condition too long for the buffer is cut off by snprintf, in the display only.
            std::snprintf(text, sizeof text, "%d breakpoint %04X %s", p.id, p.first,
                          p.condition.text.c_str());
            break;
          case debug::PointKind::watch:
            std::snprintf(text, sizeof text, "%d watchpoint %s %04X-%04X", p.id, access, p.first,
                          p.last);
            break;
          case debug::PointKind::port_watch:
            std::snprintf(text, sizeof text, "%d watchpoint %s P%d", p.id, access, p.first & 0xFF);
            break;
          case debug::PointKind::interrupt_catch:
            std::snprintf(text, sizeof text, "%d catch interrupt %s", p.id,
                          p.vector < 0 ? "any" : "vector");
            break;
          case debug::PointKind::unimplemented_catch:
            std::snprintf(text, sizeof text, "%d catch unimplemented", p.id);
            break;
        }
        // All these buttons share the label "delete", so the point's id tells them apart.
        ImGui::PushID(p.id);
        if (ImGui::SmallButton("delete")) remove = p.id;
        ImGui::PopID();
        ImGui::SameLine();
        ImGui::TextUnformatted(text);
      }
      if (remove != 0) debugger_.remove(remove);
      ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
  }
  // End is due whatever Begin returned, unlike EndTable and EndTabBar, which are called only after
  // a true result.
  ImGui::End();
  // GetDrawData is valid only after Render has closed the frame.
  ImGui::Render();
  SDL_SetRenderDrawColor(ui.renderer, 20, 20, 24, 255);
  SDL_RenderClear(ui.renderer);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderPresent(ui.renderer);
}

#else  // without Dear ImGui

// Empty but complete, so that the unique_ptr member can still be destroyed.
struct DebuggerWindow::Ui {};

bool debugger_window_built_in() { return false; }

DebuggerWindow::DebuggerWindow(Machine& m, SDL_Window* machine_window)
    : m_(m), machine_window_(machine_window), debugger_(m) {}
DebuggerWindow::~DebuggerWindow() = default;
bool DebuggerWindow::open() const { return false; }
uint32_t DebuggerWindow::window_id() const { return 0; }
// Always fails with the message, so ui_ stays null in this build.
bool DebuggerWindow::toggle(std::string& message) {
  message =
      "the debugger window is not built in: this build was made without Dear ImGui "
      "(libimgui-dev)";
  return false;
}
bool DebuggerWindow::handle(const SDL_Event&) { return false; }
// The engine can still be reached through debugger() and stop the machine, so the stopped picture
// is shown here too.
void DebuggerWindow::update() { show_stopped_frame(); }

#endif

}  // namespace vantor::desktop
