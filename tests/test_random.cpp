#include <gtest/gtest.h>

#include <cstdlib>

#include "machine/random.h"
#include "machine/services.h"

namespace {

// The machine's numbers are the desktop C library's own: glibc's rand() is the independent
// reference, for seeds a walk can get (the clock's low 16 bits), 0, and one past 2^31.
TEST(RandomNumbers, SameAsTheCLibrary) {
  for (const unsigned seed : {0u, 1u, 2u, 977u, 0xFFFFu, 0x80000001u}) {
    vga::RandomNumbers numbers(seed);
    std::srand(seed);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(numbers.next(), std::rand()) << seed << " " << i;
  }
}

TEST(RandomNumbers, ServicesReseedTheSameSequence) {
  vga::seed_random(4242);
  const int first = vga::next_random();
  const int second = vga::next_random();
  vga::seed_random(4242);
  EXPECT_EQ(vga::next_random(), first);
  EXPECT_EQ(vga::next_random(), second);
}

}  // namespace
