#include "host/sdl/message_box.h"

#include <SDL2/SDL_messagebox.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantor::desktop {
namespace {

bool messages_to_stderr() {
  const char* setting = std::getenv("VANTOR_MESSAGES");
  return setting != nullptr && std::strcmp(setting, "stderr") == 0;
}

void write_to_stderr(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

}  // namespace

void show_message_box(SDL_Window* owner, const std::string& text, const std::string& caption) {
  if (messages_to_stderr()) {
    write_to_stderr(text, caption);
    return;
  }
  // SDL runs the box's own event loop on this thread, so the emulation,
  // which runs on this thread too, waits until the box is closed.
  if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), owner) != 0) {
    write_to_stderr(text, caption);
  }
}

}  // namespace vantor::desktop
