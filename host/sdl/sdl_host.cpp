/*
 * Owns the sound outputs the machine plays into and routes its messages and frames to the desktop.
 * The machine holds bare pointers to devices that live in the containers here, so it must stop
 * using them before those containers are emptied. Streams left without a device are given silent
 * sinks, and warp exchanges both stream pointers for temporary sinks and later puts the saved ones
 * back. The audio thread reaches the event loop through one atomic flag and one SDL event.
 */
#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/sdl/message_box.h"
#include "host/sdl/start_timing.h"
#include "core/run_loop.h"
#include "speech/speech.h"
#include "speech/speech_state.h"

namespace vantor::desktop {
namespace {

// SDL's file audio driver writes every device to the one file it is told
// of.  The speech device then records beside the speaker, in a file of its
// own, so that neither overwrites the other.
std::string disk_audio_file_for_speech() {
  // With the variable unset, the result is "sdlaudio.raw.speech".
  const char* speaker_file = std::getenv("SDL_DISKAUDIOFILE");
  return std::string(speaker_file != nullptr ? speaker_file : "sdlaudio.raw") + ".speech";
}

void report_audio_failure(int32_t sample_rate, const char* reason) {
  std::fprintf(stderr, "vantor: no %d Hz audio device: %s\n", static_cast<int>(sample_rate),
               reason);
}

// Pumping first matters because SDL_PeepEvents sees only what is already queued. Peeking leaves
// the events there for the event loop to handle.
bool input_waiting() {
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0 ||
         SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP) > 0;
}

}  // namespace

// The devices go while every member still exists: the speaker's callback uses
// buffer_returned_pending_, which is declared after audio_devices_ and would otherwise be
// destroyed first.
SdlHost::~SdlHost() { close_audio(); }

AudioDevice* SdlHost::open_audio(const AudioFormat& format, AudioDoneCallback done,
                                 void* instance, int32_t& result) {
  // Set up front, so each early return below reports failure along with its null.
  result = AUDIO_ERROR;
  // The machine's own message says only that the device failed; SDL's
  // reason goes to standard error.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    report_audio_failure(format.sample_rate, SDL_GetError());
    return nullptr;
  }
  // The sample rate alone tells the speech stream from the speaker.
  const bool speech = format.sample_rate == SPEECH_SAMPLE_RATE;
  std::string device_name;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (speech && driver != nullptr && std::strcmp(driver, "disk") == 0) {
    device_name = disk_audio_file_for_speech();
  }
  // Only the speaker's buffers pace the machine, so only they wake the loop.
  std::function<void()> returned;
  if (!speech) {
    returned = [this] {
      // Runs on the audio thread. If three buffers come back before the loop looks, the first
      // exchange yields false and pushes an event, and the other two yield true and stop here.
      if (buffer_returned_pending_.exchange(true)) return;
      SDL_Event event{};
      event.type = buffer_returned_event_;
      SDL_PushEvent(&event);
    };
  }
  std::string error;
  std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::open(
      device_name.empty() ? nullptr : device_name.c_str(), format.sample_rate, done, instance,
      std::move(returned), error);
  if (device == nullptr) {
    report_audio_failure(format.sample_rate, error.c_str());
    return nullptr;
  }
  result = 0;
  // The vector may move its unique_ptrs as it grows, but the device itself stays put, so the
  // pointer returned remains valid until close_audio.
  audio_devices_.push_back(std::move(device));
  return audio_devices_.back().get();
}

void SdlHost::use_silent_sinks_where_missing(Machine& m) {
  if (m.speech_stream.speech_device == nullptr) {
    silent_sinks_.push_back(
        std::make_unique<SilentSink>(SPEECH_SAMPLE_RATE, speech_buffer_done, &m.speech_stream));
    m.speech_stream.speech_device = silent_sinks_.back().get();
  }
  if (m.speaker.device == nullptr) {
    silent_sinks_.push_back(
        std::make_unique<SilentSink>(SPEAKER_SAMPLE_RATE, speaker_buffer_done, &m.speaker));
    m.speaker.device = silent_sinks_.back().get();
  }
  // A new sink's first advance only records the time, so its playing is counted from here.
  advance_silent_sinks();
}

bool SdlHost::advance_silent_sinks() {
  const uint64_t now = SDL_GetTicks64();
  // Warp sinks are not in this list; drain_warp hands their buffers back instead.
  for (const auto& sink : silent_sinks_) sink->advance(now);
  return !silent_sinks_.empty();
}

void SdlHost::set_warp(Machine& m, bool on) {
  // warp_speaker_ doubles as the warp flag. Without this test, a second switch on would save the
  // warp sinks as the streams' own devices.
  if (on == (warp_speaker_ != nullptr)) return;
  if (on) {
    speaker_device_ = m.speaker.device;
    speech_device_ = m.speech_stream.speech_device;
    warp_speaker_ = std::make_unique<SilentSink>(SPEAKER_SAMPLE_RATE, speaker_buffer_done, &m.speaker);
    warp_speech_ =
        std::make_unique<SilentSink>(SPEECH_SAMPLE_RATE, speech_buffer_done, &m.speech_stream);
    // What the devices still hold comes back now, as from a stopped device.
    if (speaker_device_ != nullptr) speaker_device_->reset();
    if (speech_device_ != nullptr) speech_device_->reset();
    m.speaker.device = warp_speaker_.get();
    m.speech_stream.speech_device = warp_speech_.get();
  } else {
    // Buffers still queued must come back before the sinks holding them are destroyed, and the
    // streams must point elsewhere by then too.
    drain_warp();
    m.speaker.device = speaker_device_;
    m.speech_stream.speech_device = speech_device_;
    warp_speaker_.reset();
    warp_speech_.reset();
  }
}

void SdlHost::drain_warp() {
  if (warp_speaker_ != nullptr) warp_speaker_->reset();
  if (warp_speech_ != nullptr) warp_speech_->reset();
}

void SdlHost::show_message(bool owned_by_window, const std::string& text,
                           const std::string& caption) {
  show_message_box(owned_by_window ? window_ : nullptr, text, caption);
}

void SdlHost::present_frame(const uint8_t* bgr_pixels, int32_t& target_width,
                            int32_t& target_height) {
  ++frames_presented_;
  if (input_waiting()) return;
  // present stands first in the condition so that it runs for every frame not dropped; testing the
  // flag first would stop the display after the first frame.
  if (display_.present(bgr_pixels, target_width, target_height) && !first_frame_shown_) {
    first_frame_shown_ = true;
    report_first_frame();
  }
}

void SdlHost::size_window(int32_t window_scale_x, int32_t window_scale_y) {
  display_.size_window(window_scale_x, window_scale_y);
}

std::string SdlHost::start_directory() {
  // The whole path, however long: the printer file is built from it.
  std::string directory;
  // Given null and size 0, getcwd allocates a buffer as long as the path needs, which must be
  // released with free.
  if (char* current = getcwd(nullptr, 0)) {
    directory = current;
    std::free(current);
  }
  if (directory.empty()) return "./";
  if (directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace vantor::desktop
