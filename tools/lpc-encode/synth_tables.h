// The synthesizer's parameter tables as the encoder sees them.
#pragma once

#include <cstdint>

namespace vantor::lpc {

struct TableView {
  const int32_t* values;
  int count;
};

// k1..k10 bit widths.
constexpr int K_BITS[10] = {5, 5, 4, 4, 4, 4, 4, 3, 3, 3};

TableView energy_table();
TableView pitch_table();
TableView k_table(int index);  // 0 = k1
TableView chirp_table();       // signed bytes widened

}  // namespace vantor::lpc
