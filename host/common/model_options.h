// The command-line options that choose a machine model's built-in start,
// the same on every program that runs the machine:
//   --model N             0-4: the demo (0) or that model's boot image
//   --memory-extension    the memory extension fitted (needs --model)
//   --disk-drives N       0-2 disk drives (needs --model)
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>

#include "host/common/cli_numbers.h"
#include "host/common/model_start.h"

namespace vantor {

// Adds the three options; returns --model's, for the caller's exclusions.
inline CLI::Option* add_model_options(CLI::App& app, int32_t& model, bool& memory_extension,
                                      int32_t& disk_drives) {
  CLI::Option* model_option =
      app.add_option("--model", model,
                     "Start machine model N instead: 0 the built-in demo, 1-4 our boot image "
                     "of that model (or your ROM image of it)")
          ->type_name("N")
          ->check(whole_number_in(0, LAST_MODEL));
  app.add_flag("--memory-extension", memory_extension,
               "With --model: the memory extension is fitted")
      ->needs(model_option);
  app.add_option("--disk-drives", disk_drives, "With --model: N disk drives, 0 to 2")
      ->type_name("N")
      ->check(whole_number_in(0, 2))
      ->needs(model_option);
  return model_option;
}

}  // namespace vantor
