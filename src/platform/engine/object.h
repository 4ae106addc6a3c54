#pragma once
// Every scene object and component is an Object with a slot in one handle table. A Ref<T> is a
// slot index plus the generation it was taken at: once the object is destroyed the slot's
// generation moves on and every Ref to it reads as absent, never dangling.

#include <cstdint>
#include <type_traits>

namespace bb {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

 protected:
  // Makes every Ref to this object read as absent from now on (the object itself still exists).
  void InvalidateHandle();

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

namespace detail {
Object* LookUpHandle(uint32_t index, uint32_t generation);
}

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: a pointer converts to its handle
    if (object) {
      index_ = object->handleIndex();
      generation_ = object->handleGeneration();
    }
  }
  template <typename U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    if (index_ == 0) return nullptr;
    return static_cast<T*>(detail::LookUpHandle(index_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }

  // The same handle seen as another type, absent when the object is not one.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }
  // Two handles are equal when they name the same slot and generation (both absent compare equal).
  template <typename U>
  bool operator==(const Ref<U>& other) const {
    const bool a = get() != nullptr, b = other.get() != nullptr;
    if (!a || !b) return a == b;
    return static_cast<const void*>(dynamic_cast<const Object*>(get())) ==
           static_cast<const void*>(dynamic_cast<const Object*>(other.get()));
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  void reset() { index_ = generation_ = 0; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace bb
