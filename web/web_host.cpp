/*
 * Gives the machine its audio devices and passes messages and frames to functions that the page
 * must have set on Module.
 */
#include "web/web_host.h"

#include <emscripten.h>

#include "core/speaker_state.h"
#include "speech/speech_state.h"

namespace vantor::web {

namespace {

EM_JS(void, page_show_message, (const char* text, const char* caption), {
  Module.vantorShowMessage(UTF8ToString(text), UTF8ToString(caption));
});

// JavaScript receives the pointer as a number, an offset into the module's memory.
EM_JS(void, page_present_frame, (const uint8_t* bgr_pixels), {
  Module.vantorPresentFrame(bgr_pixels);
});

}  // namespace

AudioDevice* WebHost::open_audio(const AudioFormat& format, AudioDoneCallback done,
                                 void* instance, int32_t& result) {
  result = 0;
  const Stream stream = format.sample_rate == SPEECH_SAMPLE_RATE ? Stream::speech : Stream::speaker;
  // The list owns every device; speaker_ and speech_ only point at the latest one opened for their
  // stream.
  devices_.push_back(std::make_unique<WebAudioDevice>(stream, done, instance));
  (stream == Stream::speech ? speech_ : speaker_) = devices_.back().get();
  return devices_.back().get();
}

void WebHost::show_message(bool, const std::string& text, const std::string& caption) {
  // With two dialogs open, vantor_tick() refills nothing until vantor_message_closed() has run
  // twice.
  ++messages_open;
  page_show_message(text.c_str(), caption.c_str());
}

void WebHost::present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                            int32_t& target_height) {
  page_present_frame(bgr_pixels);
  target_width = picture_width;
  target_height = picture_height;
}

// Null until open_audio() has run for that stream.
WebAudioDevice* WebHost::device(Stream stream) {
  return stream == Stream::speech ? speech_ : speaker_;
}

}  // namespace vantor::web
