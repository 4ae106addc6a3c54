/*
 * Turns each frame's touches into lasting finger objects and computes pinch and movement from
 * them. BeginFrame() first brings the touches up to date, then carries each finger over by its id,
 * so its pointer stays the same while it is held. The measuring functions compare the current and
 * previous positions stored in the fingers they are given.
 */
#include "platform/input/gestures.h"

#include <cmath>

#include "platform/input/touches.h"

namespace bb {

void Gestures::BeginFrame(Engine& engine) {
  const uint64_t frame = engine.time().frameCount;
  if (updatedFrame_ == frame) return;
  updatedFrame_ = frame;
  Touches& touches = engine.Service<Touches>();
  touches.Update(engine);
  wheel_ = touches.wheelDelta();

  std::vector<std::unique_ptr<Finger>> next;
  for (const Touch& t : touches.touches()) {
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    std::unique_ptr<Finger> f;
    // Fingers already carried over leave null entries behind, hence the test on `old`. Those not
    // claimed are freed when `all_` is replaced.
    for (auto& old : all_)
      if (old && old->index == t.fingerId) f = std::move(old);
    if (!f || t.phase == TouchPhase::Began) {
      f = std::make_unique<Finger>();
      f->index = t.fingerId;
      f->screenPosition = f->lastScreenPosition = f->startScreenPosition = t.position;
      f->down = true;
    } else {
      f->lastScreenPosition = f->screenPosition;
      f->screenPosition = t.position;
      f->age += engine.time().deltaTime;
      f->down = false;
    }
    next.push_back(std::move(f));
  }
  all_ = std::move(next);
  fingers_.clear();
  for (auto& f : all_) fingers_.push_back(f.get());

  // A listener may look at the fingers; it gets each by pointer, valid for this frame.
  const std::vector<Finger*> snapshot = fingers_;
  for (Finger* f : snapshot) OnFingerUpdate.Invoke(f);
}

// Needs at least one finger, as it divides by the count. A finger that has just landed has equal
// positions, so landing alone does not shift the centre between frames.
static Vector2 Centre(const std::vector<Finger*>& fingers, bool last) {
  Vector2 sum(0, 0);
  for (const Finger* f : fingers) sum += last ? f->lastScreenPosition : f->screenPosition;
  return sum / static_cast<float>(fingers.size());
}

static float Spread(const std::vector<Finger*>& fingers, bool last) {
  const Vector2 c = Centre(fingers, last);
  float sum = 0;
  for (const Finger* f : fingers) sum += glm::length((last ? f->lastScreenPosition : f->screenPosition) - c);
  return sum / static_cast<float>(fingers.size());
}

float Gestures::GetPinchScale(const std::vector<Finger*>& fingers, float wheelSensitivity) const {
  float scale = 1;
  if (fingers.size() >= 2) {
    const float before = Spread(fingers, true);
    const float now = Spread(fingers, false);
    // Fingers 100 pixels apart have a spread of 50; moved to 150 apart it is 75, so the scale is
    // 1.5. A zero spread on either side keeps 1, avoiding a division by zero or a scale of 0.
    if (before > 0 && now > 0) scale = now / before;
  }
  // At sensitivity 1, two notches give 1.1 squared, 1.21, and one notch back gives 1 / 1.1, about
  // 0.91.
  if (wheelSensitivity != 0 && wheel_ != 0) scale *= std::pow(1 + wheelSensitivity / 10, wheel_);
  return scale;
}

Vector2 Gestures::GetScreenDelta(const std::vector<Finger*>& fingers) const {
  if (fingers.empty()) return {0, 0};
  return Centre(fingers, false) - Centre(fingers, true);
}

}  // namespace bb
