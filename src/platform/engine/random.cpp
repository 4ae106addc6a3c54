#include "platform/engine/random.h"

namespace bb {

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // 2^24 + 1 equally likely steps from 0 to 1, so both ends can come up.
  std::uniform_int_distribution<uint32_t> steps(0, 1u << 24);
  const float u = static_cast<float>(steps(engine_)) / static_cast<float>(1u << 24);
  const float v = min + (max - min) * u;
  return v > max ? max : v;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
  return static_cast<int>(d(engine_));
}

}  // namespace bb
