#pragma once
// The gesture layer over the touches: the fingers on the screen, each finger's movement since the
// last frame, the pinch scale over a set of fingers and a per-finger update event.
//
// Where it runs: at the start of every frame (the engine's BeginFrame of this service, before the
// first-frame starts and frame hooks), after the frame's touches are built. `OnFingerUpdate` is
// raised there once for each finger that touches the screen, in touch order; a finger lifted this
// frame is no longer on the screen and gets no update. Components subscribe while enabled.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace bb {

struct Finger {
  int index = 0;                          // the touch's finger id
  Vector2 screenPosition{0, 0};           // now, screen pixels (origin lower-left, y up)
  Vector2 lastScreenPosition{0, 0};       // in the previous frame (= now in the first frame)
  Vector2 startScreenPosition{0, 0};      // where it went down
  float age = 0;                          // seconds since it went down
  bool down = false;                      // it went down this frame
  Vector2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

class Gestures : public EngineService {
 public:
  // The fingers on the screen now, in the order they went down.
  const std::vector<Finger*>& Fingers() const { return fingers_; }
  int FingerCount() const { return static_cast<int>(fingers_.size()); }

  // Ratio of the fingers' current spread (mean distance from their centre) to their spread in
  // the previous frame: below 1 when they close, above 1 when they open, 1 when unchanged or with
  // fewer than two fingers. A wheel turn this frame multiplies it by (1 + sensitivity / 10) per
  // notch away from the user and divides by it per notch towards the user, so a wheel zooms like
  // fingers opening; a sensitivity of 0 ignores the wheel.
  float GetPinchScale(const std::vector<Finger*>& fingers, float wheelSensitivity = 0) const;
  float GetPinchScale(float wheelSensitivity = 0) const { return GetPinchScale(fingers_, wheelSensitivity); }
  // The mean movement of the fingers since the last frame ((0, 0) without fingers).
  Vector2 GetScreenDelta(const std::vector<Finger*>& fingers) const;

  // Raised every frame once for each finger on the screen.
  Event<Finger*> OnFingerUpdate;

  void BeginFrame(Engine& engine) override;
  static Gestures& Of(Engine& engine) { return engine.Service<Gestures>(); }

 private:
  std::vector<std::unique_ptr<Finger>> all_;
  std::vector<Finger*> fingers_;
  float wheel_ = 0;
  uint64_t updatedFrame_ = 0;
};

}  // namespace bb
