#include "tools/lpc-encode/render.h"

#include <memory>

#include "core/machine.h"
#include "speech/speech.h"

namespace vantor::lpc {

namespace {

// An audio device that "plays" each buffer the moment it is written and
// keeps its samples.
class CollectingDevice : public AudioDevice {
 public:
  CollectingDevice(AudioDoneCallback done, void* instance) : done_(done), instance_(instance) {}
  int32_t prepare(AudioBufferHeader& header) override {
    header.flags |= WHDR_PREPARED;
    return 0;
  }
  int32_t unprepare(AudioBufferHeader& header) override {
    header.flags &= ~WHDR_PREPARED;
    return 0;
  }
  int32_t write(AudioBufferHeader& header) override {
    samples.insert(samples.end(), header.data, header.data + header.length);
    done_(this, WOM_DONE, instance_, &header);
    return 0;
  }
  int32_t reset() override { return 0; }
  std::string error_text(int32_t code) override { return "device error " + std::to_string(code); }
  std::vector<uint8_t> samples;

 private:
  AudioDoneCallback done_;
  void* instance_;
};

class RenderHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat&, AudioDoneCallback done, void* instance,
                          int32_t& result) override {
    result = 0;
    device = std::make_unique<CollectingDevice>(done, instance);
    return device.get();
  }
  void show_message(bool, const std::string&, const std::string&) override {}
  void present_frame(const uint8_t*, int32_t&, int32_t&) override {}
  void size_window(int32_t, int32_t) override {}
  std::string start_directory() override { return "./"; }
  std::unique_ptr<CollectingDevice> device;
};

}  // namespace

std::vector<uint8_t> render_speech(const std::vector<uint8_t>& bytes, int speech_volume) {
  RenderHost host;
  auto machine = std::make_unique<Machine>();
  machine->host = &host;
  machine->config.speech_volume = speech_volume;
  open_speech_stream(*machine);
  speech_reset(*machine);
  for (uint8_t byte : bytes) speech_write_byte(*machine, byte);
  // The decoder stays up to eight bytes behind the data; the firmware
  // answers the request for more with padding, as this does.
  for (int i = 0; i < 8; ++i) speech_write_byte(*machine, 0);
  if (!host.device) return {};
  return std::move(host.device->samples);
}

}  // namespace vantor::lpc
