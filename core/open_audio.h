// Opening one of the machine's two audio streams on the host's device.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// Opens a device for `sample_rate` with its completion callback; on
// failure says so ("waveOutOpen failed") and returns nullptr, and the
// stream then runs without sound.
inline AudioDevice* open_audio_stream(Machine& m, int32_t sample_rate, AudioDoneCallback done,
                                      void* instance) {
  AudioFormat format;
  format.sample_rate = sample_rate;
  int32_t result = 0;
  AudioDevice* device = m.host->open_audio(format, done, instance, result);
  if (result != 0 || device == nullptr) {
    m.host->show_message(false, "waveOutOpen failed", "Erreur");
    return nullptr;
  }
  return device;
}

}  // namespace vantor
