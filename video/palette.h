// The colour and green monochrome palettes.
#pragma once

#include "core/machine.h"

namespace vantor {

void build_palette(Machine& m);

}  // namespace vantor
