// Speech data from the co-processor: store it, and synthesize as far as the
// data allows, asking for more when the decoder gets near the end of it.
#include <mutex>

#include "speech/speech.h"
#include "speech/speech_synth.h"

namespace vantor {
namespace {

// The decoder reads a frame of up to 50 bits, so it stays this far behind
// the data written.
constexpr int64_t DECODE_MARGIN = 8;
// Byte 8 primes the first frame; byte 24 starts synthesis.
constexpr int64_t PRIMING_BYTES = 8;
constexpr int64_t FIRST_SYNTHESIS_BYTES = 24;

bool speech_buffer_free(Machine& m) {
  std::lock_guard<std::mutex> lock(m.speech_stream.speech_lock);
  return m.speech_stream.free_speech_buffers > 0;
}

// Frames while at least 8 unread bytes remain, then the request for more;
// the first frame whatever the margin when `frame_due`.  Once every buffer
// is queued, a frame would have nowhere to go and would be lost: the
// synthesizer then waits, its data kept in the FIFO and the request not
// yet made, until the device has handed a buffer back.
void synthesize_ahead(Machine& m, bool frame_due) {
  SpeechSynth& synth = m.speech;
  for (;;) {
    synth.waiting_for_buffer = !speech_buffer_free(m);
    if (synth.waiting_for_buffer) return;
    if (!frame_due && synth.fifo_bytes_written - DECODE_MARGIN < synth.fifo_bytes_read) {
      std::lock_guard<std::mutex> lock(m.speech_stream.speech_lock);
      m.speech_stream.speech_status = 1;  // the co-processor will ask the CPU for more
      return;
    }
    frame_due = false;
    decode_frame(synth);
    next_speech_buffer(m);
    if (synth.target_energy == STOP_ENERGY) return;  // the utterance is complete
  }
}

}  // namespace

void continue_speech_synthesis(Machine& m) { synthesize_ahead(m, false); }

void speech_write_byte(Machine& m, uint8_t byte) {
  SpeechSynth& synth = m.speech;
  synth.speech_fifo[synth.fifo_write_position] = byte;
  synth.fifo_write_position = (synth.fifo_write_position + 1) % SPEECH_FIFO_SIZE;
  ++synth.fifo_bytes_written;

  // The tests below count bytes since speech_reset rather than compare the
  // ring positions, which wrap at 4,000: with positions, the chunk that
  // wraps the write position would neither synthesize nor ask for more,
  // and the wrapped position 8 would prime again and swallow a frame.  Up
  // to 4,000 bytes the counts and the positions are the same numbers.
  if (synth.fifo_bytes_written == PRIMING_BYTES) decode_frame(synth);
  if (synth.fifo_bytes_written < FIRST_SYNTHESIS_BYTES || synth.fifo_bytes_written % 8 != 0) {
    return;
  }

  synthesize_ahead(m, true);
}

}  // namespace vantor
