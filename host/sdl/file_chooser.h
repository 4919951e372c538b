// F3's file chooser: the desktop's own through the XDG desktop portal
// where one answers, else zenity's file selection where it is installed,
// else a message box saying how to pass a file.  The helper runs with an
// argument vector (no shell), and the name it gives back is used only as a
// file name.
#pragma once

#include <SDL2/SDL_video.h>

#include <string>

namespace vantor::desktop {

// Returns the chosen file, or an empty name when the user chose none or no
// chooser could be shown (the box has then said so).
std::string choose_file(SDL_Window* window);

// The box's text when no chooser is available.
extern const char* const NO_FILE_CHOOSER_TEXT;

}  // namespace vantor::desktop
