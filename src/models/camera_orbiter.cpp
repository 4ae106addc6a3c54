/*
 * Eases a pivot toward an orbit angle built up from one-finger drags, and a camera along its local
 * z toward a zoom distance changed by pinches. Orbiting is polled each late frame, while zooming
 * runs inside finger events between OnEnabled and OnDisabled. Both ask the shared gesture layer
 * for the finger count, so a drag needs exactly one finger and a pinch exactly two.
 */
#include "models/camera_orbiter.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/input/gestures.h"

namespace bb {

void CameraOrbiter::OnStart() {
  _XForm_Camera = Ref<SceneObject>(&object());
  _XForm_Parent = Ref<SceneObject>(object().parent());
}

void CameraOrbiter::OnEnabled() {
  Gestures::Of(engine()).OnFingerUpdate.AddListener(this, &CameraOrbiter::HandleFingerUpdate);
}

void CameraOrbiter::OnDisabled() {
  Gestures::Of(engine()).OnFingerUpdate.RemoveListener(this, &CameraOrbiter::HandleFingerUpdate);
}

void CameraOrbiter::OnLateFrame() {
  if (!isEnabled) return;
  const Gestures& gestures = Gestures::Of(engine());
  if (gestures.FingerCount() == 1) {
    const Vector2 delta = gestures.Fingers()[0]->ScreenDelta();
    if (delta.x != 0 || delta.y != 0) {
      _LocalRotation.x += delta.x * MouseSensitivity;
      _LocalRotation.y += delta.y * MouseSensitivity;
    }
  }
  // std::clamp would be undefined with the bounds the wrong way round; this keeps the lower one.
  _LocalRotation.y = std::max(minClampRotation, std::min(_LocalRotation.y, maxClampRotation));
  SceneObject* pivot = _XForm_Parent.get();
  if (!pivot) return;
  // Pitch is negated: the default limits of -25 to 0 tilt the pivot by 25 to 0 degrees about x.
  const Quaternion target = QuaternionFromEuler(Vector3(-_LocalRotation.y, _LocalRotation.x, 0));
  pivot->SetLocalRotation(Nlerp(pivot->localRotation(), target, Clamp01(engine().time().deltaTime * OrbitDampening)));
}

void CameraOrbiter::HandleFingerUpdate(Finger* /*finger*/) {
  const Gestures& gestures = Gestures::Of(engine());
  if (gestures.FingerCount() != 2) return;
  const float scale = gestures.GetPinchScale(ScrollSensitvity);
  if (scale == 1) return;
  SceneObject* camera = _XForm_Camera.get();
  if (!camera) return;  // before start-up
  // Only the pinch direction counts, and the step is 3 % of the distance: at 40 with world scale
  // 1, a scale above 1 gives 38.8 and one below 1 gives 41.2.
  const float step = (scale < 1 ? -0.1f : 0.1f) * (_CameraDistance * -0.3f);
  const float worldScale = camera->lossyScale().x;
  // A camera scaled to nothing cannot be zoomed; the distance stays as it is.
  if (worldScale != 0) _CameraDistance += step / worldScale;
  _CameraDistance = std::max(minCamZoom, std::min(_CameraDistance, maxCamZoom));
  const float z = camera->localPosition().z;
  if (z != -_CameraDistance)
    camera->SetLocalPosition(
        Vector3(0, 0, Lerp(z, -_CameraDistance, Clamp01(engine().time().deltaTime * ScrollDampening))));
}

}  // namespace bb
