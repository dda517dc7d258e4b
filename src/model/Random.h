// The uniform generator of reals in [0, 1) that places the discs, and its portable seeded form.
#pragma once

#include <cstdint>
#include <random>

// Source of uniform reals in [0, 1); tests hand the controller a scripted one.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double NextUniform() = 0;
};

// Mersenne Twister 64 with the top 53 bits scaled by 2^-53: one seed gives the same sequence
// with every compiler and standard library (std::uniform_real_distribution does not).
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  double NextUniform() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

// A seed from the clock, for the window's new runs and the headless tool's default.
uint64_t ClockSeed();
