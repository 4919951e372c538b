// TMS5220 speech: bytes in through the co-processor, 200-sample buffers out
// to an 8,000 Hz audio device, progress back as KeyQueue messages.
//
// Driving it: open_speech_stream once at start-up; the co-processor passes
// every data byte of its commands 9 and 10 to speech_write_byte, calls
// speech_reset for commands 1, 8 and 9, and calls speech_poll on idle ticks,
// which pushes SPEECH_LOW (259) when the synthesizer wants 8 more bytes and
// SPEECH_DONE (260) once every queued buffer has played.  With all 500
// buffers queued, the synthesizer waits for one to come back before it
// decodes another frame or asks for more.  The device calls
// speech_buffer_done on its own thread; it shares only free_speech_buffers
// and speech_status, changed under speech_lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/machine.h"

namespace vantor {

void speech_write_byte(Machine& m, uint8_t byte);
void speech_reset(Machine& m);
void speech_poll(Machine& m);

// Whether speech_poll would do nothing now: no synthesis waiting for a
// buffer, no status to report.  A status the device's thread sets later is
// seen by a later poll, as it is when set just after one.
inline bool speech_idle(const Machine& m) {
  return !m.speech.waiting_for_buffer &&
         m.speech_stream.speech_status.load() == 0;
}
void open_speech_stream(Machine& m);

// Synthesizes the buffer at next_buffer_index and queues it on the device.
// A failing device call is reported in a message box, and the buffer is
// used again by the next call.
void next_speech_buffer(Machine& m);

// Within this module: the synthesis of speech_write_byte, carried on by
// speech_poll after it waited for the device to hand a buffer back.
void continue_speech_synthesis(Machine& m);

// The device's completion callback; instance is the machine's SpeechStream.
void speech_buffer_done(void* device, int32_t message, void* instance,
                        AudioBufferHeader* header);

}  // namespace vantor
