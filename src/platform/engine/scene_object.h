#pragma once
// Scene objects form an ordered tree. Each has a name, its own active flag, an active-in-hierarchy
// state (its own flag and every ancestor's), a transform and its components, which it owns.
// Euler angles are in degrees, applied about z, then x, then y.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace bb {

class Component;
class Engine;

class SceneObject : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyed_; }

  // Tree.
  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* GetChild(size_t index) const;
  // Re-parents under `parent` (nullptr: a root of the scene), keeping world placement or not.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  // A descendant by a path of names separated by "/" ("Panel/Label"); nullptr when absent.
  SceneObject* Find(std::string_view path) const;
  // "Root/Panel/Label".
  std::string Path() const;
  bool IsChildOf(const SceneObject* ancestor) const;

  // Local placement.
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quaternion& q) { localRotation_ = q; }
  void SetLocalScale(const Vector3& s) { localScale_ = s; }
  Vector3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vector3& degrees);

  // World placement.
  Matrix4 localToWorld() const;
  Matrix4 worldToLocal() const;
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& degrees);
  Vector3 lossyScale() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const;

  // Components.
  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = Live<T>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = Live<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Marks this object's root to survive scene changes (a non-root is first made a root).
  void MarkSurvivesSceneChange();
  bool survivesSceneChange() const { return survives_; }

 private:
  friend class Engine;
  friend class Component;
  SceneObject(Engine* engine, std::string name);
  template <typename T>
  static T* Live(Component* c);
  std::vector<std::unique_ptr<SceneObject>>& SiblingList();
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }

  Engine* engine_;
  std::string name_;
  bool active_ = true;
  bool survives_ = false;
  bool destroyQueued_ = false;
  bool destroyed_ = false;
  bool pendingBuild_ = false;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace bb

#include "platform/engine/component.h"

namespace bb {
template <typename T>
T* SceneObject::Live(Component* c) {
  if (!c || c->IsDestroyed()) return nullptr;
  return dynamic_cast<T*>(c);
}
}  // namespace bb
