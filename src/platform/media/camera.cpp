/*
 * Computes a camera's view and projection matrices and converts points between world, viewport and
 * screen. The view comes from the object's placement, and the projection from the public fields
 * and the target's size unless one was set from outside. Matrices are worked out on each call, so
 * nothing has to be refreshed after a change. The screen conversions go through the viewport ones
 * and add the scaling by pixel size.
 */
#include "platform/media/camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/graphics.h"
#include "platform/media/screen.h"

namespace bb {

Camera* Camera::main(Engine& engine) {
  for (Camera* camera : engine.FindComponents<Camera>())
    if (camera->isMain && camera->isActiveAndEnabled()) return camera;
  return nullptr;
}

int Camera::pixelWidth() const {
  if (targetTexture) return targetTexture->width();
  return engine().Service<Screen>().width();
}

int Camera::pixelHeight() const {
  if (targetTexture) return targetTexture->height();
  return engine().Service<Screen>().height();
}

float Camera::aspect() const {
  const int h = pixelHeight();
  // A target without height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
  const Matrix4 placement = TRS(object().position(), object().rotation(), Vector3(1.f));
  // The flip acts on the point first: camera-space (0, 0, -5) becomes (0, 0, 5), five units along
  // the object's forward axis.
  return placement * glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f));
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Matrix4 placement = TRS(object().position(), object().rotation(), Vector3(1.f));
  // The flip is its own inverse, so inverting cameraToWorldMatrix only swaps the order of the
  // factors. Change the two together, or points no longer survive the round trip.
  return glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f)) * Inverse(placement);
}

Matrix4 Camera::projectionMatrix() const {
  // A set projection is used as it is; the lens fields, clip planes and target size have no effect
  // on it.
  if (customProjection_) return projection_;
  const float a = aspect();
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
  }
  return Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Matrix4& projection) {
  projection_ = projection;
  customProjection_ = true;
}

void Camera::ResetProjectionMatrix() { customProjection_ = false; }

Matrix4 Camera::GpuProjectionMatrix(bool renderIntoTexture) const {
  return GpuProjection(projectionMatrix(), renderIntoTexture, engine().Service<Graphics>().convention());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
  const Vector4 clip = projectionMatrix() * view;
  // Under perspective, a point in the camera's own plane has w = 0; the tiny value avoids the
  // division by zero.
  const float w = clip.w != 0.f ? clip.w : 1e-20f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  // The point on the ray through the viewport point, `z` in front of the camera.
  const Matrix4 inverse = Inverse(projectionMatrix());
  const Vector2 ndc{viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f};
  // Depths -1 and 1 are the near and far planes. Unprojecting a point on each gives a line that
  // serves perspective, orthographic and set projections alike.
  Vector4 nearView = inverse * Vector4(ndc, -1.f, 1.f);
  Vector4 farView = inverse * Vector4(ndc, 1.f, 1.f);
  nearView /= nearView.w;
  farView /= farView.w;
  const Vector3 a(nearView), b(farView);
  // Camera-space depth runs along -z; interpolate to depth `viewport.z`.
  const float da = -a.z, db = -b.z;
  // With planes at 1 and 101, a depth of 26 gives t = 0.25. As t is not clamped, depths outside
  // the planes continue along the same line.
  const float t = db != da ? (viewport.z - da) / (db - da) : 0.f;
  const Vector3 view = a + (b - a) * t;
  return Vector3(cameraToWorldMatrix() * Vector4(view, 1.f));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0.f, h > 0 ? screen.y / h : 0.f, screen.z});
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
  const Vector3 nearPoint = ScreenToWorldPoint({screen, nearClipPlane});
  const Vector3 farPoint = ScreenToWorldPoint({screen, farClipPlane});
  Ray ray;
  ray.origin = nearPoint;
  const Vector3 d = farPoint - nearPoint;
  const float len = glm::length(d);
  // When both points coincide there is no direction to normalise, so the object's forward axis is
  // used.
  ray.direction = len > 0 ? d / len : object().TransformDirection({0, 0, 1});
  return ray;
}

void Camera::OnEnabled() {
  // Drawing needs the service to exist for the Draw phase to reach it.
  engine().Service<Graphics>();
}

}  // namespace bb
