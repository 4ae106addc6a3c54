/*
 * Interpolates the object's local z between two offsets by the screen's aspect.
 */
#include "models/preview_camera_size_adjust.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/screen.h"

namespace bb {

void PreviewCameraSizeAdjust::OnStart() {
  const Screen& screen = engine().Service<Screen>();
  const float aspect = screen.height() > 0 ? static_cast<float>(screen.width()) / screen.height() : 0.f;
  // Equal bounds would divide by zero, so they take minOffset; aspects beyond a bound stay at that
  // bound's offset.
  const float t = minAspect == maxAspect ? 0.f : Clamp01((aspect - minAspect) / (maxAspect - minAspect));
  Vector3 p = object().localPosition();
  p.z = minOffset + (maxOffset - minOffset) * t;
  object().SetLocalPosition(p);
}

}  // namespace bb
