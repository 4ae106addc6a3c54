#pragma once
// Seedable random numbers. Float ranges include both ends; integer ranges exclude the maximum.

#include <cstdint>
#include <random>

namespace bb {

class Random {
 public:
  explicit Random(uint64_t seed = std::random_device{}()) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  // A float in [min, max] (both ends can come up); min when max <= min.
  float Range(float min, float max);
  // An integer in [min, max); min when max <= min.
  int Range(int min, int max);
  // A float in [0, 1].
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace bb
