#include "web/web_audio_device.h"

#include <emscripten.h>

namespace vantor::web {

namespace {

// The codes a wave-out device gives for these two refusals.
constexpr int32_t STILL_PLAYING = 33;
constexpr int32_t UNPREPARED = 34;

// The page copies the samples at once: the machine reuses the buffer once
// it is handed back, and it may be handed back by a reset before it plays.
EM_JS(void, page_audio_write, (int32_t stream, const uint8_t* data, int32_t length), {
  Module.vantorAudioWrite(stream, HEAPU8.slice(data, data + length));
});

EM_JS(void, page_audio_reset, (int32_t stream), { Module.vantorAudioReset(stream); });

}  // namespace

WebAudioDevice::WebAudioDevice(Stream stream, AudioDoneCallback done, void* instance)
    : stream_(stream), done_(done), instance_(instance) {}

int32_t WebAudioDevice::prepare(AudioBufferHeader& header) {
  header.flags |= WHDR_PREPARED;
  return 0;
}

int32_t WebAudioDevice::unprepare(AudioBufferHeader& header) {
  for (const AudioBufferHeader* queued : queue_) {
    if (queued == &header) return STILL_PLAYING;
  }
  header.flags &= ~WHDR_PREPARED;
  return 0;
}

int32_t WebAudioDevice::write(AudioBufferHeader& header) {
  if ((header.flags & WHDR_PREPARED) == 0) return UNPREPARED;
  queue_.push_back(&header);
  page_audio_write(static_cast<int32_t>(stream_), header.data, header.length);
  return 0;
}

int32_t WebAudioDevice::reset() {
  page_audio_reset(static_cast<int32_t>(stream_));
  while (!queue_.empty()) played();
  return 0;
}

std::string WebAudioDevice::error_text(int32_t code) {
  switch (code) {
    case STILL_PLAYING:
      return "the buffer is still playing";
    case UNPREPARED:
      return "the buffer is not prepared";
    default:
      return "audio error " + std::to_string(code);
  }
}

void WebAudioDevice::played() {
  if (queue_.empty()) return;
  AudioBufferHeader* header = queue_.front();
  queue_.pop_front();
  done_(this, WOM_DONE, instance_, header);
}

}  // namespace vantor::web
