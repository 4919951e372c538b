// The unvoiced noise is the C library's rand() sequence from an unseeded
// start, kept per machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "speech/noise_generator.h"

namespace vantor {
namespace {

TEST(NoiseGenerator, StartsWithTheUnseededLibrarySequence) {
  // The first values an unseeded rand() gives with the GNU C library.
  const int32_t expected[] = {1804289383, 846930886,  1681692777, 1714636915, 1957747793,
                              424238335,  719885386,  1649760492, 596516649,  1189641421};
  NoiseGenerator g;
  for (int32_t value : expected) EXPECT_EQ(next_noise(g), value);
}

#ifdef __GLIBC__
TEST(NoiseGenerator, FollowsTheLibraryGeneratorFarOn) {
  // Nothing else in this program draws from rand(): seeding 1 restarts it.
  std::srand(1);
  NoiseGenerator g;
  for (int32_t i = 0; i < 1000000; ++i) {
    const int32_t library = std::rand();
    ASSERT_EQ(next_noise(g), library) << "value " << i;
  }
}
#endif

TEST(NoiseGenerator, EachMachineHasItsOwn) {
  NoiseGenerator first;
  NoiseGenerator second;
  for (int32_t i = 0; i < 100; ++i) next_noise(first);
  EXPECT_EQ(next_noise(second), 1804289383);
}

}  // namespace
}  // namespace vantor
