#pragma once
// A manager's single `Instance`. Three policies occur: the first one created wins and later ones
// stay unregistered; the first one wins and later ones remove themselves; the last one created
// wins. A destroyed instance counts as none.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace bb {

enum class InstancePolicy {
  FirstWins,             // later ones live on, unregistered
  FirstWinsRemoveLater,  // later ones destroy themselves (the component)
  LastWins,              // each new one replaces the registered one
};

template <typename T>
class SingleInstance {
 public:
  static T* Get() { return instance_.get(); }

  // Returns true when `self` is the instance afterwards.
  static bool Register(T* self, InstancePolicy policy) {
    T* current = instance_.get();
    if (current == self) return true;
    if (current && policy != InstancePolicy::LastWins) {
      if (policy == InstancePolicy::FirstWinsRemoveLater) self->engine().Destroy(self);
      return false;
    }
    instance_ = Ref<T>(self);
    return true;
  }
  static void Unregister(T* self) {
    if (instance_.get() == self) instance_.reset();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace bb
