// Whole-machine speed: a model 0 machine, selected and reset as the program
// does it, runs a busy program from its internal ROM through the real
// sample-paced path (refill_speaker_buffer, one buffer after another) with
// the renderer drawing a text page and the co-processor ticking.  The audio
// device hands every buffer straight back, so the machine never waits.
// Prints emulated seconds per wall-clock second (44,100 speaker samples are
// one emulated second) and frames presented per wall-clock second.
//
// The program sets up a videotex page and a character set, then loops
// over register arithmetic, RAM reads and writes, a subroutine call, port
// writes (the speaker bit) and a row of 40 cells written into video memory
// through P46, with timer 1 interrupting.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/run_loop.h"
#include "machine/models.h"
#include "machine/reset.h"
#include "machine/rom_files.h"
#include "tools/asm/assembler.h"
#include "tools/asm/diagnostics.h"
#include "tools/asm/images.h"
#include "video/palette.h"

namespace {

using namespace vantor;

constexpr int32_t EMULATED_SECONDS = 10;
constexpr int32_t ROUNDS = 5;
// Buffers of 1,024 samples that make up the emulated seconds.
constexpr int32_t BUFFERS =
    EMULATED_SECONDS * SPEAKER_SAMPLE_RATE / SPEAKER_BUFFER_SAMPLES;

constexpr const char* PROGRAM = R"(
REGPORT EQU P45
DATAPORT EQU P46
COUNT   EQU R3
CELLS   EQU R4
SUM     EQU R5
ROWH    EQU R10
ROWL    EQU R11
ROW     EQU R11                 ; the pair R10:R11
ROWS    EQU R12
        ORG >F800
START:  MOVP %0,P64             ; main RAM (bank 1) at >0200->7FFF
        MOV %>7F,B
        LDSP
        MOVP %6,REGPORT         ; CM3: videotex
        MOVP %>40,REGPORT
        MOVP %7,REGPORT         ; CM4: blue border
        MOVP %>80,REGPORT
        MOVP %1,REGPORT         ; access address >0FFF, so BAPA = >1000
        MOVP %>FF,REGPORT
        MOVP %2,REGPORT
        MOVP %>0F,REGPORT
        MOVP %10,REGPORT
        MOVP %0,REGPORT
        MOVP %1,REGPORT         ; access address >3FFE, so BAGC0 = >4000
        MOVP %>FE,REGPORT
        MOVP %2,REGPORT
        MOVP %>3F,REGPORT
        MOVP %11,REGPORT
        MOVP %0,REGPORT
        MOVP %1,REGPORT         ; the character set: 1,280 pattern bytes
        MOVP %>00,REGPORT
        MOVP %2,REGPORT
        MOVP %>40,REGPORT
        MOV %5,COUNT
        CLR SUM
.font   CLR CELLS
.glyph  MOV CELLS,A
        XOR SUM,A
        MOVP A,DATAPORT
        INC SUM
        DJNZ CELLS,.glyph
        DJNZ COUNT,.font
        MOVP %>FF,P2            ; timer 1: reload 256, prescale 32, running
        MOVP %>9F,P3
        MOVP %>04,P0            ; INT2 (timer 1) enabled
        EINT
FRAME:  MOVD %>1050,ROW         ; row 1 of the page
        MOV %24,ROWS
LOOP:   MOVP %1,REGPORT         ; rewrite one text row, rows 1 to 24 in turn
        MOV ROWL,A
        MOVP A,REGPORT
        MOVP %2,REGPORT
        MOV ROWH,A
        MOVP A,REGPORT
        ADD %80,ROWL
        ADC %0,ROWH
        MOV %40,CELLS
.cell   MOV CELLS,A
        ADD SUM,A
        AND %>E0,A
        MOVP A,DATAPORT         ; attribute: a foreground colour
        MOV CELLS,A
        ADD %>20,A
        MOVP A,DATAPORT         ; the character code
        DJNZ CELLS,.cell
        MOV %32,COUNT
.work   MOV COUNT,A
        ADD %3,A
        STA @>C000(B)
        LDA @>0400
        XOR A,SUM
        STA @>0400
        INC B
        CMP %>40,A
        JNZ .skip
        CLR B
.skip   CALL @SUB
        XORP %>08,P6            ; the speaker bit
        DECD R7
        DJNZ COUNT,.work
        DJNZ ROWS,LOOP
        JMP FRAME
SUB:    MOV SUM,R9
        RR R9
        RETS
TIMER:  RETI
        ORG >FFFA
        DATA TIMER
        ORG >FFFE
        DATA START
)";

// An audio device whose buffers come back as soon as they are written.
class InstantAudioDevice : public AudioDevice {
 public:
  InstantAudioDevice(AudioDoneCallback done, void* instance) : done_(done), instance_(instance) {}
  int32_t prepare(AudioBufferHeader& header) override {
    header.flags |= WHDR_PREPARED;
    return 0;
  }
  int32_t unprepare(AudioBufferHeader& header) override {
    header.flags &= ~WHDR_PREPARED;
    return 0;
  }
  int32_t write(AudioBufferHeader& header) override {
    done_(this, WOM_DONE, instance_, &header);
    return 0;
  }
  int32_t reset() override { return 0; }
  std::string error_text(int32_t) override { return {}; }

 private:
  AudioDoneCallback done_;
  void* instance_;
};

class BenchHost : public Host {
 public:
  AudioDevice* open_audio(const AudioFormat&, AudioDoneCallback done, void* instance,
                          int32_t& result) override {
    device_ = std::make_unique<InstantAudioDevice>(done, instance);
    result = 0;
    return device_.get();
  }
  void show_message(bool, const std::string& text, const std::string& caption) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  void present_frame(const uint8_t*, int32_t&, int32_t&) override { ++frames; }
  void size_window(int32_t, int32_t) override {}
  std::string start_directory() override { return "./"; }
  int64_t frames = 0;

 private:
  std::unique_ptr<InstantAudioDevice> device_;
};

std::vector<uint8_t> assemble_rom() {
  const tms7::AssemblyResult result =
      tms7::assemble({"bench_machine.asm", PROGRAM}, tms7::file_include_resolver({}));
  if (!result.ok()) {
    for (const tms7::Diagnostic& error : result.errors) {
      std::fprintf(stderr, "%s\n", tms7::format_diagnostic(error).c_str());
    }
    return {};
  }
  return tms7::build_image(result.segments, tms7::ImageRange{0xF800, MODEL0_INTERNAL_ROM_SIZE},
                           0xFF);
}

std::unique_ptr<Machine> start_machine(BenchHost& host, const std::vector<uint8_t>& rom) {
  auto m = std::make_unique<Machine>();
  m->host = &host;
  apply_defaults(*m);
  std::string error;
  if (!install_rom_image(*m, RomSlot::model0_internal, rom, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return nullptr;
  }
  build_palette(*m);
  select_model(*m);
  reset_machine(*m);
  open_speaker_stream(*m);
  return m;
}

}  // namespace

int main() {
  const std::vector<uint8_t> rom = assemble_rom();
  if (rom.empty()) return 1;
  double best_seconds = 1e30;
  int64_t frames = 0;
  for (int32_t round = 0; round < ROUNDS; ++round) {
    BenchHost host;
    auto m = start_machine(host, rom);
    if (m == nullptr) return 1;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t buffer = 0; buffer < BUFFERS; ++buffer) refill_speaker_buffer(*m);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best_seconds) {
      best_seconds = seconds;
      frames = host.frames;
    }
  }
  const double emulated =
      static_cast<double>(BUFFERS) * SPEAKER_BUFFER_SAMPLES / SPEAKER_SAMPLE_RATE;
  std::printf("machine: %.1f x real time (emulated seconds per wall-clock second, best of %d)\n",
              emulated / best_seconds, ROUNDS);
  std::printf("machine: %.0f frames rendered and presented per wall-clock second\n",
              static_cast<double>(frames) / best_seconds);
  return 0;
}
