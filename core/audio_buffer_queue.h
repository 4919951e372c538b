// AudioBufferQueue: the buffer contract of an audio output device, written
// once for every front (the desktop's sound devices and its silent sink,
// the headless runner's emulated devices, the test host, the web page).
//
//   prepare(h)    marks h prepared (WHDR_PREPARED); a header without data
//                 is refused (AUDIO_INVALID_PARAMETER).
//   write(h)      queues a prepared buffer behind the others; refused when
//                 h is unprepared (AUDIO_UNPREPARED), already queued
//                 (AUDIO_STILL_PLAYING) or the queue is full
//                 (AUDIO_QUEUE_FULL).  The front's accepted(h) is told.
//   unprepare(h)  clears the flag; refused while h is queued
//                 (AUDIO_STILL_PLAYING).
//   reset()       hands every queued buffer back at once, oldest first.
//
// A front supplies only where the samples go and when a buffer has played:
//   accepted(h)          (virtual) the buffer was queued; its return value
//                        is kept with it as a tag (a due time, say);
//   consume(out, n)      takes the next n queued samples in order (copied
//                        to out unless it is null), handing back every
//                        buffer used up; returns how many there were;
//   hand_back_oldest()   hands the oldest buffer back whole;
//   oldest_tag(tag)      the oldest buffer's tag, false when none is queued.
//
// Handing back means the completion callback (WOM_DONE) given at
// construction.  It is called with the queue unlocked, so a front may run
// the queue on its own thread (an audio callback) while the machine writes
// from another.  The queue holds at most AUDIO_QUEUE_CAPACITY buffers and
// allocates nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "core/host.h"

namespace vantor {

// Result codes, numbered like those of the sound layer the machine's
// streams were written for.
constexpr int32_t AUDIO_ERROR = 1;
constexpr int32_t AUDIO_INVALID_HANDLE = 5;
constexpr int32_t AUDIO_QUEUE_FULL = 7;
constexpr int32_t AUDIO_INVALID_PARAMETER = 11;
constexpr int32_t AUDIO_STILL_PLAYING = 33;
constexpr int32_t AUDIO_UNPREPARED = 34;

// The most buffers one device holds at once: the speech stream's ring.
constexpr int32_t AUDIO_QUEUE_CAPACITY = 500;

class AudioBufferQueue : public AudioDevice {
 public:
  AudioBufferQueue(AudioDoneCallback done, void* instance) : done_(done), instance_(instance) {}

  int32_t prepare(AudioBufferHeader& header) override;
  int32_t unprepare(AudioBufferHeader& header) override;
  int32_t write(AudioBufferHeader& header) override;
  int32_t reset() override;
  // A short English text for each result code above.
  std::string error_text(int32_t code) override;

  int32_t consume(uint8_t* out, int32_t samples);
  bool hand_back_oldest();
  bool oldest_tag(int64_t& tag) const;
  int32_t queued() const;

 protected:
  virtual int64_t accepted(const AudioBufferHeader&) { return 0; }

 private:
  struct Entry {
    AudioBufferHeader* header;
    int64_t tag;
  };
  bool is_queued(const AudioBufferHeader& header) const;  // with lock_ held
  void hand_back(AudioBufferHeader* header);

  AudioDoneCallback done_;
  void* instance_;
  mutable std::mutex lock_;
  // A ring of the written buffers, oldest at head_.
  Entry entries_[AUDIO_QUEUE_CAPACITY] = {};
  int32_t head_ = 0;
  int32_t count_ = 0;
  int32_t played_in_head_ = 0;  // samples of the oldest buffer already consumed
};

}  // namespace vantor
