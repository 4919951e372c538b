// The program's modal message boxes: one OK button, a caption and a text.
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

namespace vantor::desktop {

// Shows the box and returns once the user has closed it.  owner is the
// window the box belongs to, or null for a box of its own.  With the
// environment variable VANTOR_MESSAGES set to "stderr" the message is
// written to standard error as "CAPTION: TEXT" instead, so scripted runs
// never wait for a click; a box SDL cannot open is reported there too.
void show_message_box(SDL_Window* owner, const std::string& text, const std::string& caption);

}  // namespace vantor::desktop
