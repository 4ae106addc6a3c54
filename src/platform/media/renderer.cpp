/*
 * Keeps two parallel lists of materials per renderer, the slots in use and the ones recorded as
 * its own, and samples the trail left by a moving object. A slot counts as own only while both
 * lists hold the same pointer, so code that writes the public slot list directly needs no extra
 * call. The trail is a list of timed points, oldest first, which the late frame hook trims and
 * extends.
 */
#include "platform/media/renderer.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace bb {

AssetRef<Material> Renderer::sharedMaterial() const {
  return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::SetSharedMaterial(AssetRef<Material> material) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(material));
  } else {
    sharedMaterials.front() = std::move(material);
  }
  // Clearing the record makes the slot shared even when the same material is passed in again, so
  // the next material() call clones it.
  if (!own_.empty()) own_.front() = nullptr;
}

bool Renderer::HasOwnMaterial(size_t index) const {
  // own_ may be shorter than the slot list or longer, as slots can be added or removed from
  // outside; hence both bounds checks.
  return index < own_.size() && index < sharedMaterials.size() && own_[index] &&
         own_[index] == sharedMaterials[index];
}

std::shared_ptr<Material> Renderer::OwnAt(size_t index) {
  if (index >= sharedMaterials.size() || !sharedMaterials[index]) return nullptr;
  if (own_.size() < sharedMaterials.size()) own_.resize(sharedMaterials.size());
  if (!HasOwnMaterial(index)) {
    // The clone goes into the slot and the record alike; without both, every call would clone
    // again and lose earlier edits.
    sharedMaterials[index] = sharedMaterials[index]->Clone();
    own_[index] = sharedMaterials[index];
  }
  return own_[index];
}

std::shared_ptr<Material> Renderer::material() { return OwnAt(0); }

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  if (sharedMaterials.empty()) sharedMaterials.emplace_back();
  sharedMaterials.front() = material;
  if (own_.size() < sharedMaterials.size()) own_.resize(sharedMaterials.size());
  own_.front() = std::move(material);
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  std::vector<std::shared_ptr<Material>> out;
  out.reserve(sharedMaterials.size());
  for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnAt(i));
  return out;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  own_ = materials;
  sharedMaterials = std::move(materials);
}

float TrailRenderer::WidthAt(float fraction) const {
  // With widths 2 and 1, a multiplier of 3 and fraction 0.5, this gives 1.5 * 3 = 4.5.
  return Lerp(startWidth, endWidth, fraction) * widthMultiplier;
}

Vector3 TrailRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3(0.f);
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnLateFrame() {
  const double now = engine().time().time;
  // Expiry runs before the emitting check, so a trail that stopped emitting still fades out.
  std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
  if (!emitting) return;
  const Vector3 here = object().position();
  // The empty test must come first, since back() on an empty vector is undefined.
  if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

void TrailRenderer::OnDisabled() { points_.clear(); }

}  // namespace bb
