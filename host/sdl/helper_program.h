// Runs a helper program (xdg-user-dir, zenity) and reads what it prints.
// The arguments go to the program as they are, through posix_spawnp: no
// shell ever sees them, so a file or folder name cannot change what runs.
#pragma once

#include <string>
#include <vector>

namespace vantor::desktop {

// Runs arguments[0] (looked up on PATH) with the rest as its arguments,
// standard input and error on /dev/null, and waits for it.  Returns its
// exit status, or HELPER_MISSING when it could not be started (or did not
// end by itself); output is its standard output with the last line break
// taken off.
constexpr int HELPER_MISSING = -1;
int run_helper(const std::vector<std::string>& arguments, std::string& output);

}  // namespace vantor::desktop
