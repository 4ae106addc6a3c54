#pragma once
// Vectors, quaternions and matrices come from glm; this adds the conventions the app relies on:
// Euler angles in degrees applied about z, then x, then y; colours; rectangles.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace bb {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Rotation from Euler angles in degrees: first about z, then about x, then about y.
Quaternion QuaternionFromEuler(const Vector3& degrees);
// The Euler angles (degrees, each in [0, 360)) that QuaternionFromEuler turns back into `q`.
Vector3 EulerFromQuaternion(const Quaternion& q);
// Normalised linear interpolation, t clamped to [0, 1], taking the shorter way round.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion IdentityRotation();

// Translation, rotation, scale in that order of application reversed (scale first).
Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
Matrix4 Inverse(const Matrix4& m);
// Right-handed perspective with depth in [-1, 1]; fov is vertical, in degrees.
Matrix4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);

float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  Vector4 ToVector() const { return {r, g, b, a}; }
  static Color FromVector(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
  bool operator==(const Color&) const = default;
  std::string ToString() const;
};
Color LerpColor(const Color& a, const Color& b, float t);

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(const Vector2& p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  bool operator==(const Rect&) const = default;
  std::string ToString() const;
};

}  // namespace bb
