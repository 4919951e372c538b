// The stand-in for a missing sound device: buffers come back as their
// samples fall due by the clock, at the stream's rate.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/silent_sink.h"

namespace vantor::desktop {
namespace {

int returned_count = 0;
void count(void*, int32_t message, void*, AudioBufferHeader*) {
  if (message == WOM_DONE) ++returned_count;
}

struct Step {
  uint64_t milliseconds;
  int returned;
};

// 1,024-sample speaker buffers at 44,100 Hz last 23.22 ms each; 200-sample
// speech buffers at 8,000 Hz last 25 ms.
TEST(SilentSink, BuffersComeBackWhenTheirSamplesHaveFallenDue) {
  struct Case {
    int32_t rate;
    int32_t length;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {44100, 1024, {{1000, 0}, {1023, 0}, {1024, 1}, {1046, 1}, {1047, 2}, {1069, 2}, {1070, 3}}},
      {8000, 200, {{500, 0}, {524, 0}, {525, 1}, {549, 1}, {550, 2}, {575, 3}}},
  };
  for (const Case& c : cases) {
    returned_count = 0;
    SilentSink sink(c.rate, count, nullptr);
    std::vector<uint8_t> data(c.length, 128);
    std::vector<AudioBufferHeader> headers(3, AudioBufferHeader{data.data(), c.length});
    sink.advance(c.steps[0].milliseconds);  // the clock's start
    for (AudioBufferHeader& header : headers) {
      sink.prepare(header);
      sink.write(header);
    }
    for (const Step& step : c.steps) {
      sink.advance(step.milliseconds);
      EXPECT_EQ(returned_count, step.returned) << c.rate << " Hz at " << step.milliseconds << " ms";
    }
  }
}

TEST(SilentSink, TimeWithNothingQueuedIsNotMadeUpLater) {
  returned_count = 0;
  SilentSink sink(8000, count, nullptr);
  std::vector<uint8_t> data(200, 128);
  AudioBufferHeader header{data.data(), 200};
  sink.advance(0);
  sink.advance(10000);  // ten idle seconds
  sink.prepare(header);
  sink.write(header);
  sink.advance(10024);
  EXPECT_EQ(returned_count, 0);
  sink.advance(10025);
  EXPECT_EQ(returned_count, 1);
}

}  // namespace
}  // namespace vantor::desktop
