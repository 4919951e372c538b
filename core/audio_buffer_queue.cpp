/*
 * Keeps written buffers in a ring of pointers, oldest first, and gives each back through the
 * completion callback once it is played, reset or handed back whole. Ring state changes only under
 * lock_, and the callback runs after the lock is released, so it can write the same buffer again.
 * Headers and their samples stay the caller's and must remain valid while queued.
 */
#include "core/audio_buffer_queue.h"

#include <algorithm>
#include <cstring>

namespace vantor {

int32_t AudioBufferQueue::prepare(AudioBufferHeader& header) {
  if (header.data == nullptr || header.length < 0) return AUDIO_INVALID_PARAMETER;
  header.flags |= WHDR_PREPARED;
  return 0;
}

int32_t AudioBufferQueue::unprepare(AudioBufferHeader& header) {
  std::lock_guard<std::mutex> lock(lock_);
  if (is_queued(header)) return AUDIO_STILL_PLAYING;
  header.flags &= ~WHDR_PREPARED;
  return 0;
}

int32_t AudioBufferQueue::write(AudioBufferHeader& header) {
  if ((header.flags & WHDR_PREPARED) == 0) return AUDIO_UNPREPARED;
  std::lock_guard<std::mutex> lock(lock_);
  if (is_queued(header)) return AUDIO_STILL_PLAYING;
  if (count_ == AUDIO_QUEUE_CAPACITY) return AUDIO_QUEUE_FULL;
  // The free slot lies count_ places past the oldest, wrapping: with head_ 498 and count_ 3 it is
  // 501 % 500 = 1. accepted() runs with lock_ held, so an override must not call a method that
  // takes it again.
  entries_[(head_ + count_) % AUDIO_QUEUE_CAPACITY] = Entry{&header, accepted(header)};
  ++count_;
  return 0;
}

int32_t AudioBufferQueue::reset() {
  // Taken out under the lock, handed back without it, oldest first, as a
  // stopped device does.
  AudioBufferHeader* returned[AUDIO_QUEUE_CAPACITY];
  int32_t returned_count = 0;
  {
    std::lock_guard<std::mutex> lock(lock_);
    for (; count_ > 0; --count_) {
      returned[returned_count++] = entries_[head_].header;
      head_ = (head_ + 1) % AUDIO_QUEUE_CAPACITY;
    }
    played_in_head_ = 0;
  }
  // A callback may write again here; such buffers are not in returned, so they stay queued.
  for (int32_t i = 0; i < returned_count; ++i) hand_back(returned[i]);
  return 0;
}

std::string AudioBufferQueue::error_text(int32_t code) {
  switch (code) {
    case 0: return "The operation succeeded.";
    case AUDIO_ERROR: return "The audio device failed.";
    case AUDIO_INVALID_HANDLE: return "The audio device is not open.";
    case AUDIO_QUEUE_FULL: return "The audio device's queue is full.";
    case AUDIO_INVALID_PARAMETER: return "The buffer has no data.";
    case AUDIO_STILL_PLAYING: return "The buffer is still playing.";
    case AUDIO_UNPREPARED: return "The buffer has not been prepared.";
    default: return "Unknown audio error " + std::to_string(code) + ".";
  }
}

int32_t AudioBufferQueue::consume(uint8_t* out, int32_t samples) {
  int32_t taken_total = 0;
  while (samples > 0) {
    AudioBufferHeader* finished = nullptr;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (count_ == 0) break;
      AudioBufferHeader* header = entries_[head_].header;
      // The smaller of what the oldest buffer has left and what is still wanted. With buffers of
      // 200 and 150 and a request for 300, the rounds take 200 then 100, leaving played_in_head_
      // at 100.
      const int32_t taken = std::min(header->length - played_in_head_, samples);
      if (taken > 0) {
        if (out != nullptr) {
          std::memcpy(out, header->data + played_in_head_, static_cast<size_t>(taken));
          out += taken;
        }
        samples -= taken;
        taken_total += taken;
        played_in_head_ += taken;
      }
      // A zero-length buffer passes this test at once, so it is handed back without using up any
      // of the request.
      if (played_in_head_ >= header->length) {
        head_ = (head_ + 1) % AUDIO_QUEUE_CAPACITY;
        --count_;
        played_in_head_ = 0;
        finished = header;
      }
    }
    if (finished != nullptr) hand_back(finished);
  }
  return taken_total;
}

bool AudioBufferQueue::hand_back_oldest() {
  AudioBufferHeader* header = nullptr;
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (count_ == 0) return false;
    header = entries_[head_].header;
    head_ = (head_ + 1) % AUDIO_QUEUE_CAPACITY;
    --count_;
    // The count belongs to the buffer just removed; kept, it would skip the start of the next one.
    played_in_head_ = 0;
  }
  hand_back(header);
  return true;
}

bool AudioBufferQueue::oldest_tag(int64_t& tag) const {
  std::lock_guard<std::mutex> lock(lock_);
  if (count_ == 0) return false;
  tag = entries_[head_].tag;
  return true;
}

int32_t AudioBufferQueue::queued() const {
  std::lock_guard<std::mutex> lock(lock_);
  return count_;
}

bool AudioBufferQueue::is_queued(const AudioBufferHeader& header) const {
  for (int32_t i = 0; i < count_; ++i) {
    if (entries_[(head_ + i) % AUDIO_QUEUE_CAPACITY].header == &header) return true;
  }
  return false;
}

void AudioBufferQueue::hand_back(AudioBufferHeader* header) {
  done_(this, WOM_DONE, instance_, header);
}

}  // namespace vantor
