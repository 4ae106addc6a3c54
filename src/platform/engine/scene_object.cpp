/*
 * Keeps the tree of scene objects and derives world placement from it. Ownership sits in the
 * sibling lists, a parent's children_ or the engine's roots_, while parent_ is a plain back
 * pointer, so moving an object means changing both. Only local placement is stored: world values
 * are worked out through the ancestors at each read, and the world setters convert back to local
 * ones. The engine is told of a change of activity when the state in the hierarchy changes, not
 * just the object's own flag.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace bb {

SceneObject::SceneObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  InvalidateHandle();
  // Children first, then components, so nothing sees a half-gone parent.
  children_.clear();
  // Left to implicit destruction, components_ would go before children_, because members are
  // destroyed in reverse order of declaration.
  components_.clear();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active || destroyed_) return;
  const bool was = activeInHierarchy();
  active_ = active;
  // Under an inactive ancestor the object stays inactive either way, so the flag changes and
  // nothing is propagated.
  if (was != activeInHierarchy()) engine_->Propagate(this);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

SceneObject* SceneObject::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

// Strict: an object is not a child of itself, which is why SetParent tests that case separately.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_ || destroyed_) return;
  if (parent == this || (parent && parent->IsChildOf(this))) {
    Log::Error("Cannot make '{0}' a child of its own descendant '{1}'", name_, parent->name_);
    return;
  }
  const bool wasActive = activeInHierarchy();
  // World values are read while the old ancestors still apply; after the move the same calls would
  // answer for the new parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  // Holding the owning pointer here keeps the object alive between the two lists. It then joins
  // the new list as the last sibling.
  std::unique_ptr<SceneObject> self = engine_->TakeFromParent(this);
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    engine_->roots_.push_back(std::move(self));
  }

  if (keepWorldPlacement) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const Vector3 parentScale = parent ? parent->lossyScale() : Vector3(1);
    // A world scale of 6 under a parent scale of 2 gives a local 3. An axis the parent scales by 0
    // cannot be divided, so it keeps the world value.
    auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                   divide(worldScale.z, parentScale.z)};
  }
  if (wasActive != activeInHierarchy()) engine_->Propagate(this);
}

std::vector<std::unique_ptr<SceneObject>>& SceneObject::SiblingList() {
  return parent_ ? parent_->children_ : engine_->roots_;
}

int SceneObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  const int current = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == current) return;
  std::unique_ptr<SceneObject> self = std::move(list[current]);
  list.erase(list.begin() + current);
  // The index counts positions after the removal: moving A to 2 in A, B, C, D leaves B, C, D, then
  // gives B, C, A, D.
  list.insert(list.begin() + index, std::move(self));
}

void SceneObject::SetAsLastSibling() {
  auto& list = SiblingList();
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

void SceneObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first live child with a matching name at each level and does not go back: with two
// children named "Panel", a "Label" under the second is not found by "Panel/Label". Inactive
// objects match too, and an empty path gives this object itself.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& child : current->children_)
      if (!child->destroyed_ && child->name_ == part) {
        next = child.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
  std::string path = name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

Vector3 SceneObject::localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
void SceneObject::SetLocalEulerAngles(const Vector3& d) { localRotation_ = QuaternionFromEuler(d); }

Matrix4 SceneObject::localToWorld() const {
  const Matrix4 local = TRS(localPosition_, localRotation_, localScale_);
  // The local matrix stands on the right so that it applies to a point first, then the parent's.
  return parent_ ? parent_->localToWorld() * local : local;
}
Matrix4 SceneObject::worldToLocal() const { return Inverse(localToWorld()); }

Vector3 SceneObject::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
void SceneObject::SetPosition(const Vector3& world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}
Quaternion SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void SceneObject::SetRotation(const Quaternion& world) {
  // Normalized so that rounding in the product does not build up into a rotation that also scales.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
}
Vector3 SceneObject::eulerAngles() const { return EulerFromQuaternion(rotation()); }
void SceneObject::SetEulerAngles(const Vector3& d) { SetRotation(QuaternionFromEuler(d)); }
// Multiplies the scales axis by axis and ignores rotation, so the skew of a rotated child under an
// unevenly scaled parent does not show in it.
Vector3 SceneObject::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
Vector3 SceneObject::TransformPoint(const Vector3& p) const {
  return Vector3(localToWorld() * Vector4(p, 1));
}
Vector3 SceneObject::InverseTransformPoint(const Vector3& p) const {
  return Vector3(worldToLocal() * Vector4(p, 1));
}
// Rotation alone: position and scale do not affect a direction, unlike TransformPoint, whose w of
// 1 brings in the translation.
Vector3 SceneObject::TransformDirection(const Vector3& d) const { return rotation() * d; }

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  raw->object_ = this;
  components_.push_back(std::move(component));
  // Comes after object_ is set and the component is listed, so the engine sees it attached. While
  // pendingBuild_ is set, no sync happens here.
  if (!pendingBuild_ && !destroyed_) engine_->Sync(raw);
  return raw;
}

void SceneObject::MarkSurvivesSceneChange() {
  if (parent_) {
    Log::Warning("'{0}' is not a root: it becomes one to survive scene changes", name_);
    SetParent(nullptr, true);
  }
  survives_ = true;
}

}  // namespace bb
