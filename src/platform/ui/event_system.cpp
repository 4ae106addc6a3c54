/*
 * Turns touches into pointer callbacks on UI components. Each frame updates the layout and the
 * touches, then feeds every touch by its phase into a press, move or release step; these share one
 * record per pointer id in pointers_. The press picks the handlers for the whole gesture, and
 * later steps call those same handlers as long as they are still live. A move or release with no
 * recorded press does nothing.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/scene_object.h"
#include "platform/input/touches.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bb {

namespace {

// Numbers objects parent first, starting at 0, so a child ranks above its parent and a later
// sibling above an earlier one.
void NumberTree(const SceneObject* o, std::unordered_map<const SceneObject*, size_t>& order) {
  order.emplace(o, order.size());
  for (const auto& c : o->children()) NumberTree(c.get(), order);
}

// The first component, on the object or an ancestor, that implements the handler H and is
// active and enabled.
template <typename H>
Component* FindHandler(SceneObject* from) {
  // The nearest object wins, so a press on a label inside a button reaches the button's handler
  // when the label has none.
  for (SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return c.get();
  return nullptr;
}

// Checked again before each callback, since a component found at the press may have been disabled
// or destroyed since.
template <typename H>
H* Live(const Ref<Component>& ref) {
  Component* c = ref.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<H*>(c) : nullptr;
}

}  // namespace

std::vector<RaycastHit> EventSystem::RaycastAll(Engine& engine, const Vector2& screenPoint) const {
  // Raycasters read the rectangles, so layout must be current before they run.
  RectTransform::UpdateAllLayouts(engine);
  RectTransform::FreshScope fresh;
  std::vector<RaycastHit> hits;
  for (BaseRaycaster* r : engine.FindComponents<BaseRaycaster>())
    if (r->isActiveAndEnabled()) r->Raycast(screenPoint, hits);
  std::unordered_map<const SceneObject*, size_t> order;
  for (const auto& root : engine.roots()) NumberTree(root.get(), order);
  auto key = [&](const RaycastHit& h) {
    const Canvas* sorting = h.canvas->SortingCanvas();
    // Compared left to right: a graphic on a canvas of order 1 beats one of order 0 wherever they
    // sit in the tree. Equal orders fall back to the later sorting canvas, then to the later
    // graphic.
    return std::make_tuple(sorting->sortingOrder, order[&sorting->object()], order[&h.graphic->object()]);
  };
  std::stable_sort(hits.begin(), hits.end(), [&](const RaycastHit& a, const RaycastHit& b) { return key(a) > key(b); });
  return hits;
}

Graphic* EventSystem::Raycast(Engine& engine, const Vector2& screenPoint) const {
  auto hits = RaycastAll(engine, screenPoint);
  return hits.empty() ? nullptr : hits.front().graphic;
}

// Returns the graphic that was pressed, whether or not a click followed. It is read before
// PointerUp, which erases the record.
Graphic* EventSystem::Tap(Engine& engine, const Vector2& screenPoint) {
  constexpr int kTapPointer = -1;
  pointers_.erase(kTapPointer);
  PointerDown(engine, kTapPointer, screenPoint);
  auto it = pointers_.find(kTapPointer);
  Graphic* hit = it == pointers_.end() ? nullptr : it->second.pressed.get();
  PointerUp(engine, kTapPointer, screenPoint);
  return hit;
}

void EventSystem::PointerDown(Engine& engine, int pointerId, const Vector2& screenPoint) {
  Pointer p;
  p.data.pointerId = pointerId;
  p.data.position = p.data.pressPosition = screenPoint;
  Graphic* hit = Raycast(engine, screenPoint);
  p.pressed = hit;
  p.data.pressedGraphic = hit;
  if (hit) {
    SceneObject* o = &hit->object();
    // Each kind is looked up separately, so press, click and drag may go to different objects.
    p.downHandler = FindHandler<PointerDownHandler>(o);
    p.upHandler = FindHandler<PointerUpHandler>(o);
    p.clickHandler = FindHandler<PointerClickHandler>(o);
    p.dragHandler = FindHandler<DragHandler>(o);
  }
  // Stored before the callback, so a handler that triggers further pointer calls finds the record
  // in place. The callback gets the local copy's data, which changes to the map cannot invalidate.
  pointers_[pointerId] = p;
  if (auto* h = Live<PointerDownHandler>(p.downHandler)) h->OnPointerDown(p.data);
}

void EventSystem::PointerMove(Engine& engine, int pointerId, const Vector2& screenPoint) {
  (void)engine;
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  p.data.delta = screenPoint - p.data.position;
  p.data.position = screenPoint;
  // Measured from the press, while delta is measured from the previous position. With a threshold
  // of 10, moving from x 100 to 106 and then 112 starts the drag on the second move, which calls
  // OnBeginDrag and then OnDrag with a delta of 6. Without a live drag handler the gesture never
  // becomes a drag and can still click.
  if (!p.dragging && glm::length(screenPoint - p.data.pressPosition) >= dragThreshold) {
    if (auto* h = Live<DragHandler>(p.dragHandler)) {
      p.dragging = p.data.dragging = true;
      h->OnBeginDrag(p.data);
    }
  }
  if (p.dragging)
    if (auto* h = Live<DragHandler>(p.dragHandler)) h->OnDrag(p.data);
}

void EventSystem::PointerUp(Engine& engine, int pointerId, const Vector2& screenPoint) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return;
  // Copied and erased before any callback, so a handler may start a new press under the same id.
  Pointer p = it->second;
  pointers_.erase(it);
  p.data.delta = screenPoint - p.data.position;
  p.data.position = screenPoint;
  if (auto* h = Live<PointerUpHandler>(p.upHandler)) h->OnPointerUp(p.data);
  // Once a drag has begun, the release never clicks, even if the drag handler is gone.
  if (p.dragging) {
    if (auto* h = Live<DragHandler>(p.dragHandler)) h->OnEndDrag(p.data);
    return;
  }
  // A click needs the release over the same handler the press went down on.
  Component* pressHandler = p.clickHandler.get();
  if (!pressHandler) return;
  // Handlers are compared, not graphics: pressing a button's label and releasing over its
  // background still clicks when both lead to the same handler.
  Graphic* now = Raycast(engine, screenPoint);
  Component* releaseHandler = now ? FindHandler<PointerClickHandler>(&now->object()) : nullptr;
  if (releaseHandler != pressHandler) return;
  if (auto* h = Live<PointerClickHandler>(p.clickHandler)) h->OnPointerClick(p.data);
}

void EventSystem::Draw(Engine& engine) { RectTransform::UpdateAllLayouts(engine); }

void EventSystem::BeginFrame(Engine& engine) {
  RectTransform::UpdateAllLayouts(engine);
  Touches* touches = engine.FindService<Touches>();
  if (!touches) return;
  touches->Update(engine);
  for (const Touch& t : touches->touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        PointerDown(engine, t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
        PointerMove(engine, t.fingerId, t.position);
        break;
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        PointerUp(engine, t.fingerId, t.position);
        break;
    }
  }
}

}  // namespace bb
