// Machine reset and the start-up defaults.
#pragma once

#include "core/machine.h"

namespace vantor {

void reset_machine(Machine& m);
void apply_defaults(Machine& m);

}  // namespace vantor
