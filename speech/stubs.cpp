// Placeholder bodies until the speech synthesizer lands.
#include "speech/speech.h"

namespace vantor {
void speech_write_byte(Machine& m, uint8_t byte) {}
void speech_reset(Machine& m) {}
void speech_poll(Machine& m) {}
void open_speech_stream(Machine& m) {}
}  // namespace vantor
