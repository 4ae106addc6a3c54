#pragma once
// A component lives on a scene object and is called by the engine: created (once, when its object
// is first active in the hierarchy), enabled, first-frame start (once, before its first frame, only
// while enabled), frame, late frame, fixed step, disabled, destroyed.

#include <cstdint>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace bb {

class Engine;
class SceneObject;

// A C++ class name from its type_info name, without its namespace: "bb::Fox" -> "Fox".
std::string ShortTypeName(const char* mangled);

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;

  // The component's own flag; it is enabled in effect while its object is active in the hierarchy.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabledState_; }
  bool IsDestroyed() const { return destroyed_; }

  // Starts a routine owned by this component; it runs at once up to its first wait. A component
  // whose object is not active in the hierarchy cannot start routines (a warning; empty handle).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <typename T>
  T* GetComponent() const;

  // The C++ class name without its namespace, for messages; content files use the same names.
  std::string TypeName() const;

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnFixedStep() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}

 private:
  friend class Engine;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool enabledState_ = false;  // enabled hook called and disabled hook not yet
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool destroyed_ = false;
  size_t frameListIndex_ = static_cast<size_t>(-1);
  uint64_t hookPass_ = 0;  // the engine's last pass that called this component
};

}  // namespace bb

#include "platform/engine/scene_object.h"

namespace bb {
template <typename T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace bb
