#pragma once
// Frame time and time since start, from one clock read once per frame.

#include <cstdint>

namespace bb {

struct Time {
  double time = 0;            // seconds since start, at the beginning of this frame
  float deltaTime = 0;        // this frame's time; the fixed step while fixed steps run
  float frameDeltaTime = 0;   // this frame's time, also during fixed steps
  float fixedDeltaTime = 0.02f;
  uint64_t frameCount = 0;    // frames begun so far
  bool inFixedStep = false;
};

}  // namespace bb
