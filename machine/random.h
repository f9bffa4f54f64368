#pragma once
// The pseudo-random numbers of the C library's rand(), as glibc makes them: the additive
// feedback generator of random(3) with 31 words of state. Kept in the machine so that a walk
// seeded from the same second repeats on every platform, WebAssembly's C library included.
#include <array>
#include <cstdint>

namespace vga {

class RandomNumbers {
 public:
  constexpr explicit RandomNumbers(unsigned seed = 1) { reseed(seed); }

  constexpr void reseed(unsigned seed) {
    // The state is filled by the "minimal standard" generator, x * 16807 mod 2^31 - 1, worked
    // without overflow, then stirred by as many steps as the C library throws away.
    std::int32_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    state_[0] = static_cast<std::uint32_t>(word);
    for (std::size_t i = 1; i < kWords; ++i) {
      const std::int32_t hi = word / 127773;
      const std::int32_t lo = word % 127773;
      word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      state_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < kDiscarded; ++i) next();
  }

  // 0..2^31 - 1.
  constexpr int next() {
    state_[front_] += state_[rear_];
    const auto result = static_cast<int>(state_[front_] >> 1);
    front_ = (front_ + 1) % kWords;
    rear_ = (rear_ + 1) % kWords;
    return result;
  }

 private:
  static constexpr std::size_t kWords = 31;
  static constexpr std::size_t kSeparation = 3;
  static constexpr int kDiscarded = 310;

  std::array<std::uint32_t, kWords> state_{};
  std::size_t front_ = kSeparation;
  std::size_t rear_ = 0;
};

}  // namespace vga
