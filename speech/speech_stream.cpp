// The speech output stream: a ring of 500 buffers of 200 samples on an
// 8,000 Hz device, its completion count, and the status the co-processor
// turns into KeyQueue messages.
//
// The device's completion callback runs on the device's thread.  It shares
// free_speech_buffers and speech_status with the emulation, always under
// speech_lock, and the lock is never held across a device call: the device
// may call back from inside one (a reset hands every queued buffer back).
#include <cstdio>
#include <string>

#include "coprocessor/coprocessor.h"
#include "core/open_audio.h"
#include "speech/speech.h"
#include "speech/speech_synth.h"

namespace vantor {
namespace {

// Reported when there is no device to prepare a buffer on.
constexpr int32_t NO_DEVICE_ERROR = 5;
constexpr size_t MAX_ERROR_TEXT = 255;

void report_buffer_failure(Machine& m, int32_t code, const char* caption) {
  SpeechStream& stream = m.speech_stream;
  std::string text = stream.speech_device != nullptr
                         ? stream.speech_device->error_text(code)
                         : std::string("pas de sortie audio pour la parole");
  if (text.size() > MAX_ERROR_TEXT) text.resize(MAX_ERROR_TEXT);
  char message[64 + MAX_ERROR_TEXT];
  std::snprintf(message, sizeof message, "tms5220nextbuffer = %i : %s",
                static_cast<int>(stream.next_buffer_index), text.c_str());
  m.host->show_message(false, message, caption);
}

}  // namespace

void open_speech_stream(Machine& m) {
  SpeechStream& stream = m.speech_stream;
  {
    std::lock_guard<std::mutex> lock(stream.speech_lock);
    stream.free_speech_buffers = SPEECH_BUFFERS;
  }
  stream.next_buffer_index = 0;
  for (int32_t i = 0; i < SPEECH_BUFFERS; ++i) {
    AudioBufferHeader& header = stream.headers[i];
    header.data = stream.samples + SPEECH_BUFFER_SAMPLES * i;
    header.length = SPEECH_BUFFER_SAMPLES;
    header.user = 0;
    header.flags = 0;
    header.loops = 0;
  }

  stream.speech_device = open_audio_stream(m, SPEECH_SAMPLE_RATE, speech_buffer_done, &stream);
}

void next_speech_buffer(Machine& m) {
  SpeechStream& stream = m.speech_stream;
  AudioDevice* device = stream.speech_device;
  AudioBufferHeader& header = stream.headers[stream.next_buffer_index];

  // A buffer still queued cannot be unprepared: once all 500 are queued,
  // the frame is dropped.
  if (header.flags & WHDR_PREPARED) {
    const int32_t code = device != nullptr ? device->unprepare(header) : NO_DEVICE_ERROR;
    if (code != 0) {
      report_buffer_failure(m, code, "waveOutUnprepareHeader");
      return;
    }
  }

  synthesize_buffer(m.speech, m.config.speech_volume, header.data);

  int32_t code = device != nullptr ? device->prepare(header) : NO_DEVICE_ERROR;
  if (code != 0) {
    report_buffer_failure(m, code, "waveOutPrepareHeader");
    return;
  }
  code = device->write(header);
  if (code != 0) {
    report_buffer_failure(m, code, "waveOutWrite");
    return;
  }

  {
    std::lock_guard<std::mutex> lock(stream.speech_lock);
    --stream.free_speech_buffers;
  }
  stream.next_buffer_index = (stream.next_buffer_index + 1) % SPEECH_BUFFERS;
}

void speech_buffer_done(void* device, int32_t message, void* instance,
                        AudioBufferHeader* header) {
  if (message != WOM_DONE) return;
  SpeechStream& stream = *static_cast<SpeechStream*>(instance);
  std::lock_guard<std::mutex> lock(stream.speech_lock);
  // A completion that arrives after speech_reset has already counted every
  // buffer back must not push the count past 500: later utterances would
  // then look finished while their buffers are still queued.
  if (stream.free_speech_buffers < SPEECH_BUFFERS) ++stream.free_speech_buffers;
  if (stream.free_speech_buffers >= SPEECH_BUFFERS) stream.speech_status = 2;
}

void speech_poll(Machine& m) {
  if (m.speech.waiting_for_buffer) continue_speech_synthesis(m);
  // A status the device's thread sets just after this look is seen at the
  // next idle tick, as if it had come a moment later.
  if (m.speech_stream.speech_status.load() == 0) return;
  int32_t status;
  {
    std::lock_guard<std::mutex> lock(m.speech_stream.speech_lock);
    status = m.speech_stream.speech_status;
    if (status == 1) m.speech_stream.speech_status = 0;
  }
  if (status == 1) {
    key_queue_push(m, SPEECH_LOW);
  } else if (status == 2) {
    key_queue_push(m, SPEECH_DONE);
    speech_reset(m);
  }
}

void speech_reset(Machine& m) {
  SpeechStream& stream = m.speech_stream;
  SpeechSynth& synth = m.speech;
  {
    std::lock_guard<std::mutex> lock(stream.speech_lock);
    stream.speech_status = 0;
  }
  // Every queued buffer comes back through speech_buffer_done.
  if (stream.speech_device != nullptr) stream.speech_device->reset();
  stream.next_buffer_index = 0;

  synth.fifo_read_position = 0;
  synth.fifo_write_position = 0;
  synth.fifo_bytes_read = 0;
  synth.fifo_bytes_written = 0;
  synth.current_byte = 0;
  synth.bit_position = 0;
  synth.waiting_for_buffer = false;
  {
    std::lock_guard<std::mutex> lock(stream.speech_lock);
    stream.free_speech_buffers = SPEECH_BUFFERS;
  }
  // The frame values stay: the next decode_frame replaces them with these
  // zeroed targets.
  synth.excitation_position = 0;
  clear_target_k(synth);
  for (int32_t& b : synth.lattice_state) b = 0;
  synth.target_pitch = 0;
  synth.repeat_flag = 0;
  synth.target_energy = 0;
}

}  // namespace vantor
