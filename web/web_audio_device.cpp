#include "web/web_audio_device.h"

#include <emscripten.h>

namespace vantor::web {

namespace {

// The page copies the samples at once: the machine reuses the buffer once
// it is handed back, and it may be handed back by a reset before it plays.
EM_JS(void, page_audio_write, (int32_t stream, const uint8_t* data, int32_t length), {
  Module.vantorAudioWrite(stream, HEAPU8.slice(data, data + length));
});

EM_JS(void, page_audio_reset, (int32_t stream), { Module.vantorAudioReset(stream); });

}  // namespace

WebAudioDevice::WebAudioDevice(Stream stream, AudioDoneCallback done, void* instance)
    : AudioBufferQueue(done, instance), stream_(stream) {}

int64_t WebAudioDevice::accepted(const AudioBufferHeader& header) {
  page_audio_write(static_cast<int32_t>(stream_), header.data, header.length);
  return 0;
}

int32_t WebAudioDevice::reset() {
  page_audio_reset(static_cast<int32_t>(stream_));
  return AudioBufferQueue::reset();
}

}  // namespace vantor::web
