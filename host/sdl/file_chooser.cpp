/*
 * Asks the desktop portal for a file first, then zenity, and shows a message box only when neither
 * could be run.
 */
#include "host/sdl/file_chooser.h"

#include "host/sdl/helper_program.h"
#include "host/sdl/message_box.h"
#include "host/sdl/portal_file_chooser.h"

namespace vantor::desktop {

const char* const NO_FILE_CHOOSER_TEXT =
    "No file chooser is available on this desktop.\n"
    "Start the program with the file instead: vantor FILE\n"
    "or drop the file on the window.";

std::string choose_file(SDL_Window* window) {
  std::string chosen;
  const PortalAnswer answer = choose_file_with_portal("Open a program for vantor", chosen);
  if (answer == PortalAnswer::chosen) return chosen;
  if (answer == PortalAnswer::cancelled) return {};
  // Reached only when the portal neither chose nor cancelled. run_helper clears chosen before use,
  // so nothing left there by the portal can be returned.
  const int status = run_helper(
      {"zenity", "--file-selection", "--title=Open a program for vantor"}, chosen);
  if (status == 0 && !chosen.empty()) return chosen;
  if (status == HELPER_MISSING) show_message_box(window, NO_FILE_CHOOSER_TEXT, "vantor");
  return {};  // cancelled
}

}  // namespace vantor::desktop
