// Our own firmware as a machine's ROM data: the model 0 internal ROM, and
// the boot image for each of models 1 to 4.  The fronts install it before
// any ROM images the user supplies.
#pragma once

#include <string>

#include "core/machine.h"

namespace vantor {

// Installs every built-in image the build carries (a build without them
// installs nothing).  Returns false and sets error if one has the wrong size.
bool install_builtin_roms(Machine& m, std::string& error);

}  // namespace vantor
