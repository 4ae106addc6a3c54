/*
 * Implements the rotation, matrix, interpolation and text helpers on top of glm. The two Euler
 * functions rely on the same y * x * z product, so a change of order in one must be matched in the
 * other.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace bb {

Quaternion QuaternionFromEuler(const Vector3& degrees) {
  const Vector3 r = glm::radians(degrees);
  const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  // z is applied first, so it stands rightmost.
  return qy * qx * qz;
}

// Gives an equivalent triple, not always the one put in: asin keeps x within 90 degrees of zero,
// so (100, 0, 0) comes back as about (80, 180, 180).
Vector3 EulerFromQuaternion(const Quaternion& qIn) {
  const Matrix4 m = glm::mat4_cast(glm::normalize(qIn));
  // m = Ry * Rx * Rz; m[col][row]. Row 1, column 2 is -sin(x).
  float sx = -m[2][1];
  // Rounding can push sx just past 1, where asin would return NaN.
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // Both arguments of each atan2 below carry a factor cos(x), which nears zero beyond about 89.2
  // degrees and leaves no usable angle.
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  // Maps -90 to 270. The last test catches a tiny negative value, where adding 360 rounds to 360
  // itself.
  auto wrap = [](float deg) {
    float w = std::fmod(deg, 360.f);
    if (w < 0) w += 360.f;
    if (w >= 360.f) w -= 360.f;
    return w;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; the sign with the non-negative dot product gives the shorter
  // arc.
  Quaternion end = glm::dot(a, b) < 0 ? -b : b;
  Quaternion q(a.w + (end.w - a.w) * t, a.x + (end.x - a.x) * t, a.y + (end.y - a.y) * t,
               a.z + (end.z - a.z) * t);
  return glm::normalize(q);
}

Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  Matrix4 m = glm::translate(Matrix4(1.f), position);
  m = m * glm::mat4_cast(rotation);
  return glm::scale(m, scale);
}

Matrix4 Inverse(const Matrix4& m) { return glm::inverse(m); }

Matrix4 Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  return glm::perspective(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float MoveTowards(float current, float target, float maxDelta) {
  // Returning target itself prevents overshoot: from 0 to 10 in steps of 4 the values run 4, 8,
  // 10.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

Color LerpColor(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string Color::ToString() const {
  return "RGBA(" + ToLogText(r) + ", " + ToLogText(g) + ", " + ToLogText(b) + ", " + ToLogText(a) + ")";
}

std::string Rect::ToString() const {
  return "(x:" + ToLogText(x) + ", y:" + ToLogText(y) + ", width:" + ToLogText(width) +
         ", height:" + ToLogText(height) + ")";
}

}  // namespace bb
