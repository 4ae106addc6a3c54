#pragma once
// Cameras. A camera looks along its scene object's local +z (forward), with local +y up, and
// draws into its target texture, or into the screen when it has none.
//
// Matrices (glm, column-major; points are column vectors, clip = projection * view * world):
// - worldToCameraMatrix: world to camera space, which is right-handed and looks down its -z
//   axis (as OpenGL expects): the inverse of the object's world placement without scale, with
//   z negated. A point in front of the camera has a negative camera-space z.
// - projectionMatrix: OpenGL-style, clip-space depth in [-1, 1], y up; perspective with the
//   vertical field of view, or orthographic with half-height orthographicSize. The aspect is the
//   target texture's width / height, else the screen's.
// - GpuProjectionMatrix(renderIntoTexture): the projection as the drawing back end's device
//   expects it (see DeviceConvention in graphics.h). On our OpenGL ES back ends (and headless) it
//   equals projectionMatrix; on a device with depth in [0, 1] it maps depth there, and where
//   render targets have their origin at the top it also flips y when drawing into a texture.
//
// The main camera: the first camera, in scene tree order, that is active and enabled and has
// `isMain` set (scenes mark their main camera with it).

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/render_texture.h"

namespace bb {

class Engine;

enum class CameraClearFlags {
  SolidColor,  // fill the target with backgroundColor, then draw
  Depth,       // keep the colours, clear depth only
  Nothing,     // draw over what is there
};

struct Ray {
  Vector3 origin{0.f};
  Vector3 direction{0.f, 0.f, 1.f};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height, in world units
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{49.f / 255.f, 77.f / 255.f, 121.f / 255.f, 5.f / 255.f};
  float depth = 0.f;  // cameras draw in ascending depth; equal depths in scene order
  bool isMain = false;
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // The first active and enabled camera with isMain set; null when there is none.
  static Camera* main(Engine& engine);

  // The size of what it draws into: the target texture, else the screen.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  Matrix4 projectionMatrix() const;
  // A projection set from outside (an AR camera's intrinsics) replaces the computed one until reset.
  void SetProjectionMatrix(const Matrix4& projection);
  void ResetProjectionMatrix();
  // projectionMatrix in the convention of the engine's drawing back end.
  Matrix4 GpuProjectionMatrix(bool renderIntoTexture) const;

  // Screen points are in pixels of what the camera draws into, origin lower-left; z is the
  // distance in front of the camera along its forward axis.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // Viewport points are fractions (0..1) of the view, origin lower-left; z as above.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const Vector2& screen) const;

 protected:
  void OnEnabled() override;

 private:
  bool customProjection_ = false;
  Matrix4 projection_{1.f};
};

}  // namespace bb
