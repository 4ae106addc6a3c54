#pragma once
// Typed multicast events. Runtime listeners are added and removed by identity (owner + member
// function; adding twice calls twice). Scene-bound listeners come from content files. A raise calls
// a snapshot of the listeners: one removed during the raise is not called later in it, one added
// during the raise waits for the next. A listener whose owner has been destroyed is skipped.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace bb {

using ListenerId = uint64_t;

namespace detail {

// The identity of a member function: its type and the bytes of the pointer to it.
struct MethodKey {
  const std::type_info* type = nullptr;
  unsigned char bytes[2 * sizeof(void*)] = {};
  bool operator==(const MethodKey& o) const {
    return type && o.type && *type == *o.type && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
  }
};

template <typename M>
MethodKey KeyOf(M method) {
  static_assert(sizeof(M) <= sizeof(MethodKey::bytes), "member pointer too large");
  MethodKey key;
  key.type = &typeid(M);
  std::memcpy(key.bytes, &method, sizeof(M));
  return key;
}

ListenerId NextListenerId();

}  // namespace detail

template <typename... Args>
class Event {
 public:
  using Callback = std::function<void(const Args&...)>;

  Event() = default;
  // An event is a field of its owner; copying an owner does not copy who listens to it.
  Event(const Event&) : Event() {}
  Event& operator=(const Event&) { return *this; }

  // Runtime listener by identity: `method` of `owner`, which must be a scene object or component.
  template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
  void AddListener(T* owner, M method) {
    auto listener = std::make_shared<Listener>();
    listener->owner = Ref<Object>(static_cast<Object*>(owner));
    listener->hasOwner = true;
    listener->ownerAddress = owner;
    listener->key = detail::KeyOf(method);
    listener->call = [owner, method](const Args&... args) { (owner->*method)(args...); };
    Append(std::move(listener));
  }

  // Removes every registration of `method` on `owner`.
  template <typename T, typename M>
    requires std::is_member_function_pointer_v<M>
  void RemoveListener(T* owner, M method) {
    const detail::MethodKey key = detail::KeyOf(method);
    RemoveWhere([&](const Listener& l) {
      return !l.bound && l.ownerAddress == static_cast<const void*>(owner) && l.key == key;
    });
  }

  // A listener that is a plain callable; `owner` (optional) ties its life to a scene object or
  // component. Removed through the returned id.
  ListenerId AddListener(Callback call, Object* owner = nullptr) {
    auto listener = std::make_shared<Listener>();
    if (owner) {
      listener->owner = Ref<Object>(owner);
      listener->hasOwner = true;
      listener->ownerAddress = owner;
    }
    listener->call = std::move(call);
    ListenerId id = listener->id;
    Append(std::move(listener));
    return id;
  }
  void RemoveListener(ListenerId id) {
    RemoveWhere([&](const Listener& l) { return l.id == id; });
  }

  // A listener from a content file; not removed by RemoveAllListeners.
  void AddBoundListener(Callback call, Object* owner, std::string description) {
    auto listener = std::make_shared<Listener>();
    if (owner) {
      listener->owner = Ref<Object>(owner);
      listener->hasOwner = true;
      listener->ownerAddress = owner;
    }
    listener->bound = true;
    listener->description = std::move(description);
    listener->call = std::move(call);
    Append(std::move(listener));
  }

  // Removes the runtime listeners; scene-bound ones stay.
  void RemoveAllListeners() {
    RemoveWhere([](const Listener& l) { return !l.bound; });
  }

  void Invoke(const Args&... args) const {
    if (!listeners_) return;
    // The snapshot: a raise keeps the list it started with alive, changes copy it.
    const std::shared_ptr<const List> snapshot = listeners_;
    for (const auto& listener : *snapshot) {
      if (listener->removed) continue;
      if (listener->hasOwner && !listener->owner) continue;
      listener->call(args...);
    }
  }

  size_t ListenerCount() const {
    if (!listeners_) return 0;
    size_t n = 0;
    for (const auto& l : *listeners_)
      if (!l->removed && (!l->hasOwner || l->owner)) ++n;
    return n;
  }

  std::vector<std::string> BoundDescriptions() const {
    std::vector<std::string> out;
    if (!listeners_) return out;
    for (const auto& l : *listeners_)
      if (l->bound && !l->removed) out.push_back(l->description);
    return out;
  }

 private:
  struct Listener {
    ListenerId id = detail::NextListenerId();
    Ref<Object> owner;
    bool hasOwner = false;
    const void* ownerAddress = nullptr;
    detail::MethodKey key;
    bool bound = false;
    bool removed = false;
    std::string description;
    Callback call;
  };
  using List = std::vector<std::shared_ptr<Listener>>;

  List& Writable() {
    if (!listeners_) {
      listeners_ = std::make_shared<List>();
    } else if (listeners_.use_count() > 1) {
      listeners_ = std::make_shared<List>(*listeners_);  // a raise holds the old one
    }
    return *listeners_;
  }
  void Append(std::shared_ptr<Listener> listener) { Writable().push_back(std::move(listener)); }
  template <typename Pred>
  void RemoveWhere(Pred pred) {
    if (!listeners_) return;
    List& list = Writable();
    for (auto it = list.begin(); it != list.end();) {
      if (pred(**it)) {
        (*it)->removed = true;
        it = list.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::shared_ptr<List> listeners_;
};

}  // namespace bb
