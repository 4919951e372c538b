// TMS5220 speech: bytes in through the co-processor, 200-sample buffers out
// to an 8,000 Hz audio device, progress back as KeyQueue messages.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

void speech_write_byte(Machine& m, uint8_t byte);
void speech_reset(Machine& m);
void speech_poll(Machine& m);
void open_speech_stream(Machine& m);

}  // namespace vantor
