/*
 * Plays the part of a desktop window and sound card, with now as the clock its audio devices play
 * by. Each presented frame advances frames_presented, which decides both which picture is kept and
 * which scripted events are due. The code that runs the machine must advance now before it calls
 * complete_due_buffers, since the devices measure their buffers against it.
 */
#include "host/headless/headless_host.h"

#include <cstdio>

#include "core/speaker_state.h"
#include "speech/speech_state.h"
#include "video/video_state.h"

namespace vantor {

AudioDevice* HeadlessHost::open_audio(const AudioFormat& format, AudioDoneCallback done,
                                      void* instance, int32_t& result) {
  // The device keeps the address of now, so this host must stay where it is while its devices
  // exist.
  devices_.push_back(std::make_unique<EmulatedAudioDevice>(format.sample_rate, done, instance, &now));
  EmulatedAudioDevice* device = devices_.back().get();
  if (format.sample_rate == SPEAKER_SAMPLE_RATE) {
    speaker = device;
    device->recording = record_speaker;
  }
  if (format.sample_rate == SPEECH_SAMPLE_RATE) {
    speech = device;
    device->recording = record_speech;
  }
  result = 0;
  return device;
}

void HeadlessHost::show_message(bool, const std::string& text, const std::string& caption) {
  if (!quiet) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void HeadlessHost::present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                                 int32_t& target_height) {
  ++frames_presented;
  // The count is already 1 for the first frame, so a keep_frame of 0 never matches.
  if (frames_presented == keep_frame) {
    kept_frame.assign(bgr_pixels, bgr_pixels + sizeof(FrameBuffer::pixels));
  }
  target_width = client_width;
  target_height = client_height;
  apply_input_due();
}

void HeadlessHost::size_window(int32_t window_scale_x, int32_t window_scale_y) {
  scale_x = window_scale_x;
  scale_y = window_scale_y;
  if (client_fixed_) return;
  // The client area a desktop window of these scales gets, to the nearest pixel.
  // Worked in 64 bits: a snapshot may hold any scale.
  client_width = static_cast<int32_t>((int64_t{FRAME_WIDTH} * window_scale_x + 50) / 100);
  // Dividing by 50, not 100, makes a scale of 100 two pixels high for each frame row.
  client_height = static_cast<int32_t>((int64_t{FRAME_HEIGHT} * window_scale_y + 25) / 50);
}

void HeadlessHost::fix_client_size(int32_t width, int32_t height) {
  client_fixed_ = true;
  client_width = width;
  client_height = height;
}

void HeadlessHost::apply_input_due() {
  // Needs events sorted by frame: the first one not yet due ends the loop.
  while (next_event_ < events.size() && events[next_event_].frame <= frames_presented) {
    apply_input_event(*machine, events[next_event_]);
    ++next_event_;
  }
}

void HeadlessHost::complete_due_buffers() {
  if (speaker != nullptr) speaker->complete_due();
  if (speech != nullptr) speech->complete_due();
}

}  // namespace vantor
