/*
 * Advances the machine one speaker buffer at a time, with the samples written as its clock, until
 * the host has counted enough frames.
 */
#include "host/headless/run_frames.h"

#include "core/run_loop.h"

namespace vantor {

bool run_frames(Machine& m, HeadlessHost& host, int64_t frames, std::string& error) {
  // Zero frames skips both checks and succeeds without running anything.
  if (frames > 0 && cycles_per_sample(m.config.frequency) <= 0) {
    error = "a CPU clock of " + std::to_string(m.config.frequency) +
            " kHz runs no instruction: no frame would ever be presented";
    return false;
  }
  if (frames > 0 && host.speaker == nullptr) {
    error = "the speaker stream opened no audio device: no frame can be run";
    return false;
  }
  while (host.frames_presented < frames) {
    host.complete_due_buffers();
    const int64_t before = host.speaker->samples_written;
    refill_speaker_buffer(m);
    host.now = host.speaker->samples_written;
    // No new samples means the clock stands still, and the loop would never end.
    if (host.now == before) {
      error = "the speaker stream filled no buffer after " +
              std::to_string(host.frames_presented) + " frames";
      return false;
    }
  }
  return true;
}

}  // namespace vantor
