/*
 * Finds the canvas that governs an object by walking up parent links, and derives scale, pixel
 * size and drawing order from it. The walk is repeated on each call, so a reparented object or a
 * changed field counts at once. Raycasting works per canvas: a raycaster tests a screen point
 * against its own canvas's graphics and appends the hits unsorted, leaving the order to the
 * caller.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bb {

Canvas* Canvas::FindNearest(const SceneObject* object) {
  for (const SceneObject* o = object; o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

bool Canvas::IsRootCanvas() const {
  return !FindNearest(object().parent());
}

// Each step starts from the parent, because FindNearest also considers the object it is given and
// would return the same canvas forever.
Canvas* Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (Canvas* c = FindNearest(object().parent()); c; c = FindNearest(c->object().parent())) root = c;
  return root;
}

// A zero or negative root factor reads as 1.
float Canvas::ScaleFactor() const {
  const float s = RootCanvas()->scaleFactor;
  return s > 0 ? s : 1.f;
}

void Canvas::SetScaleFactor(float value) {
  scaleFactor = value;
  // Assigning the public field directly skips this layout update.
  if (auto* rt = rectTransform()) rt->UpdateLayout();
}

// Climbs until a canvas overrides sorting or is the root. With root order 0, a child overriding
// with 5 and a grandchild of order 9 that does not override, the grandchild resolves to the child:
// its effective order is 5 and its own 9 is ignored.
const Canvas* Canvas::SortingCanvas() const {
  const Canvas* c = this;
  while (!c->IsRootCanvas() && !c->overrideSorting) c = FindNearest(c->object().parent());
  return c;
}

int Canvas::EffectiveSortingOrder() const { return SortingCanvas()->sortingOrder; }

Vector2 Canvas::PixelSize() const {
  if (RectTransform* rt = rectTransform()) return rt->Size() * ScaleFactor();
  return {0, 0};
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::OnCreated() {
  // Taps need the event system; a scene with a canvas gets one.
  engine().Service<EventSystem>();
  if (!rectTransform()) object().AddComponent<RectTransform>();
  rectTransform()->UpdateLayout();
}

std::vector<Canvas*> Canvas::SortedCanvases(Engine& engine) {
  std::vector<Canvas*> canvases;
  for (Canvas* c : engine.FindComponents<Canvas>())
    if (c->isActiveAndEnabled() && c->SortingCanvas() == c) canvases.push_back(c);
  // FindComponents walks the tree in order, so the index is the tree order.
  std::vector<std::pair<Canvas*, size_t>> indexed;
  for (size_t i = 0; i < canvases.size(); ++i) indexed.emplace_back(canvases[i], i);
  // Orders 0, 2, 2 at tree indices 0, 1, 2 come out as indices 2, 1, 0.
  std::stable_sort(indexed.begin(), indexed.end(), [](const auto& a, const auto& b) {
    if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder > b.first->sortingOrder;
    return a.second > b.second;
  });
  canvases.clear();
  for (auto& [c, i] : indexed) canvases.push_back(c);
  return canvases;
}

Canvas* BaseRaycaster::canvas() const { return GetComponent<Canvas>(); }

BaseRaycaster* GraphicRaycaster::AddSameKindTo(SceneObject& object) const {
  return object.AddComponent<GraphicRaycaster>();
}

namespace {
// Walks the canvas's own objects (not those of nested canvases, which raycast for themselves),
// carrying the world matrix down so each object costs one multiplication.
void CollectHits(const SceneObject& o, const Matrix4& parentToWorld, const Canvas* own, const Vector2& point,
                 std::vector<RaycastHit>& hits) {
  // Leaving here skips the whole subtree, so children of an inactive object are not tested.
  if (!o.activeSelf()) return;
  if (auto* c = o.GetComponent<Canvas>(); c && c != own) return;
  const Matrix4 toWorld = parentToWorld * TRS(o.localPosition(), o.localRotation(), o.localScale());
  for (const auto& comp : o.components()) {
    auto* g = dynamic_cast<Graphic*>(comp.get());
    if (!g || g->IsDestroyed() || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    const Rect r = rt->rect();
    // The point takes the object's own world z before going into local space, where the rectangle
    // is defined. At scale 2 and position (100, 50), unrotated, the point (120, 60) becomes (10,
    // 5). The edges count as inside.
    const Vector4 local = Inverse(toWorld) * Vector4(point.x, point.y, toWorld[3].z, 1);
    if (local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height)
      hits.push_back({g, const_cast<Canvas*>(own)});
  }
  for (const auto& child : o.children()) CollectHits(*child, toWorld, own, point, hits);
}
}  // namespace

void GraphicRaycaster::Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits) const {
  Canvas* own = canvas();
  if (!own || !isActiveAndEnabled() || !own->isActiveAndEnabled()) return;
  const SceneObject& o = own->object();
  // CollectHits applies the canvas object's own transform itself, so it must start from the
  // parent's matrix.
  const Matrix4 parentToWorld = o.parent() ? o.parent()->localToWorld() : Matrix4(1.f);
  CollectHits(o, parentToWorld, own, screenPoint, hits);
}

}  // namespace bb
