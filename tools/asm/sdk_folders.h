// Where tms7asm finds the SDK (hardware.inc and the other files programs
// for our ROM include) after the folders given with -I.
#pragma once

#include <string>
#include <vector>

namespace vantor::tms7 {

// In this order, those that exist:
//  1. <folder of the running program>/../share/vantor, the installed SDK,
//     so that a prefix moved elsewhere as a whole still works;
//  2. the source tree's firmware/rom, when the running program is the
//     tms7asm of the build tree that was built from it.
std::vector<std::string> sdk_include_folders();

// The same rule for a program at `program_path`, for tests.
std::vector<std::string> sdk_include_folders_for(const std::string& program_path);

}  // namespace vantor::tms7
