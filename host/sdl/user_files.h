// Where the files the program writes for the user go: machine states with
// their thumbnails under the XDG data folder, screenshots in the Pictures
// folder.  The printer file is not one of them: it stays where the machine
// puts it.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vantor::desktop {

constexpr int32_t FIRST_SLOT = 1;
constexpr int32_t LAST_SLOT = 10;

// $XDG_DATA_HOME/vantor/states/, or ~/.local/share/vantor/states/ when the
// variable is unset or not an absolute path.  With a trailing '/'.
std::string states_directory();

// The state file of a slot for a program: "NAME-slotN.state", and its
// thumbnail "NAME-slotN.png".  NAME is the running file's name without its
// folder and last extension, or "demo"; characters other than letters,
// digits, '-', '_' and '.' become '_'.
std::string state_file_name(const std::string& program_name, int32_t slot);
std::string thumbnail_file_name(const std::string& program_name, int32_t slot);
std::string program_name_for(const std::string& path);

// $XDG_PICTURES_DIR, else what `xdg-user-dir PICTURES` says, else
// ~/Pictures.  With a trailing '/'.
std::string pictures_directory();

// "vantor-YYYYMMDD-HHMMSS.png" for the local time given.
std::string screenshot_file_name(std::time_t when);

// Creates the folder and its parents as needed; false when it cannot.
bool make_directories(const std::string& directory);

}  // namespace vantor::desktop
