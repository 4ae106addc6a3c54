/*
 * Keeps the program-wide table that turns a slot index and generation back into a live Object.
 * Construction takes a slot, InvalidateHandle retires it, and LookUpHandle returns null once the
 * generation has moved on.
 */
#include "platform/engine/object.h"

#include <vector>

namespace bb {
namespace {

struct Slot {
  uint32_t generation = 1;
  Object* object = nullptr;
};

struct HandleTable {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the absent handle
  std::vector<uint32_t> free;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

Object::Object() {
  HandleTable& t = Table();
  // Freed slots are reused, so only the generation tells a new object from the slot's former one.
  if (!t.free.empty()) {
    index_ = t.free.back();
    t.free.pop_back();
  } else {
    index_ = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& slot = t.slots[index_];
  slot.object = this;
  generation_ = slot.generation;
}

void Object::InvalidateHandle() {
  if (index_ == 0) return;
  HandleTable& t = Table();
  Slot& slot = t.slots[index_];
  // Holds once per object, so the destructor's call after an earlier invalidation cannot free the
  // index twice.
  if (slot.object == this && slot.generation == generation_) {
    slot.object = nullptr;
    ++slot.generation;
    t.free.push_back(index_);
  }
}

Object::~Object() { InvalidateHandle(); }

namespace detail {
Object* LookUpHandle(uint32_t index, uint32_t generation) {
  const HandleTable& t = Table();
  if (index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[index];
  return slot.generation == generation ? slot.object : nullptr;
}
}  // namespace detail

}  // namespace bb
