#pragma once
// The preview camera rig: one finger orbits the pivot (the camera's parent) around the mascot,
// two fingers pinch the camera nearer or farther along the pivot's negative local z axis.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace bb {

struct Finger;

class CameraOrbiter : public Component {
 public:
  float MouseSensitivity = 4;   // degrees of orbit per pixel
  float ScrollSensitvity = 2;   // wheel sensitivity of the pinch measurement
  float OrbitDampening = 10;    // per second
  float ScrollDampening = 6;    // per second
  bool isEnabled = true;        // one-finger orbiting
  Ref<SceneObject> _XForm_Camera;
  Ref<SceneObject> _XForm_Parent;
  Vector3 _LocalRotation{0, 0, 0};  // x: yaw, y: pitch accumulator, degrees
  float _CameraDistance = 40;
  float minCamZoom = 30;
  float maxCamZoom = 50;
  float minClampRotation = -25;
  float maxClampRotation = 0;

  bool IsEnabled() const { return isEnabled; }
  void SetIsEnabled(bool value) { isEnabled = value; }

  // The gesture layer's finger-update handler: pinch zoom (also while orbiting is off).
  void HandleFingerUpdate(Finger* finger);

 protected:
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;
};

}  // namespace bb
