/*
 * Turns anchors, pivot and size into the local x and y of scene objects, and takes moves made
 * directly on those objects back into the layout. SyncWith does both for one rectangle and
 * remembers the parent and position it left, which is how the next pass recognises an outside
 * move. Layout reads sync their own rectangle first, world reads also sync the ones above, and
 * setters sync, write, then lay out the subtree through Changed. While a FreshScope lives, reads
 * use the last layout instead.
 */
#include "platform/ui/rect_transform.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/screen.h"
#include "platform/ui/canvas.h"

namespace bb {

RectTransform* RectOf(const SceneObject* object) {
  return object ? object->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::ParentRect() const {
  return RectOf(object().parent());
}

// A root canvas's rectangle is the screen.
static Canvas* DrivingCanvas(const RectTransform* rt) {
  Canvas* c = rt->GetComponent<Canvas>();
  return c && c->IsRootCanvas() ? c : nullptr;
}

static Vector2 ScreenSize(Engine& engine) {
  const Screen& screen = engine.Service<Screen>();
  return {static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

// A zero or negative factor counts as 1, since the screen size is divided by it.
static float CanvasScale(const Canvas* c) { return c->scaleFactor > 0 ? c->scaleFactor : 1.f; }

// Sizes and pivots depend only on layout values up the chain, never on placement, so they are
// computed without bringing anything up to date (that keeps a layout pass linear in the tree).
Vector2 RectTransform::ComputedSize() const {
  if (freshScopes_ > 0 && synced_) return cachedSize_;
  // A 1920×1080 screen at scale factor 2 gives a canvas of 960×540 units.
  if (Canvas* c = DrivingCanvas(this)) return ScreenSize(engine()) / CanvasScale(c);
  const RectTransform* p = ParentRect();
  const Vector2 parentSize = p ? p->ComputedSize() : Vector2(0, 0);
  // In a parent 400 wide, anchors 0 to 1 with sizeDelta -20 give 380; equal anchors give sizeDelta
  // alone.
  return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Vector2 RectTransform::EffectivePivot() const {
  if (freshScopes_ > 0 && synced_) return cachedPivot_;
  // A root canvas may not have been synced yet, so its centre pivot is given here rather than read
  // from the field.
  return DrivingCanvas(this) ? Vector2(0.5f, 0.5f) : pivot;
}

Rect RectTransform::ParentLocalRect(bool parentFresh) const {
  const RectTransform* p = ParentRect();
  if (!p) return Rect{};
  // The cached size spares a walk up the chain for each child; it holds only if the parent has
  // been laid out at least once.
  const bool cached = parentFresh && p->synced_;
  const Vector2 size = cached ? p->cachedSize_ : p->ComputedSize();
  const Vector2 min = -(cached ? p->cachedPivot_ : p->EffectivePivot()) * size;
  return Rect{min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& pr) const {
  const Vector2 boxMin = pr.min() + pr.size() * anchorMin;
  const Vector2 boxSize = pr.size() * (anchorMax - anchorMin);
  // With a centred parent 400 wide, anchors 0 to 1 and pivot 0.25, x is -200 + 400 × 0.25 = -100.
  return boxMin + boxSize * pivot;
}

Vector2 RectTransform::AnchorReference() const { return AnchorReference(ParentLocalRect(false)); }

void RectTransform::Sync() const {
  if (freshScopes_ > 0 && synced_) return;
  SyncWith(false);
}

void RectTransform::SyncWith(bool parentFresh) const {
  auto* self = const_cast<RectTransform*>(this);
  SceneObject& o = object();
  const Rect pr = ParentLocalRect(parentFresh);
  if (Canvas* canvas = DrivingCanvas(this)) {
    const Vector2 screen = ScreenSize(engine());
    const float s = CanvasScale(canvas);
    self->anchorMin = self->anchorMax = Vector2(0, 0);
    self->pivot = Vector2(0.5f, 0.5f);
    self->sizeDelta = screen / s;
    // Scale and position are written only when they differ, so a pass over an unchanged canvas
    // leaves its transform alone.
    if (o.localScale() != Vector3(s, s, 1)) o.SetLocalScale({s, s, 1});
    const Vector3 p = o.position();
    if (p.x != screen.x / 2 || p.y != screen.y / 2) o.SetPosition({screen.x / 2, screen.y / 2, p.z});
    const Vector3 lp = o.localPosition();
    // The screen dictates the placement here, so anchoredPosition is derived from it, the reverse
    // of the ordinary case below.
    self->anchoredPosition = Vector2(lp.x, lp.y) - AnchorReference(pr);
    lastLocal_ = Vector2(lp.x, lp.y);
    lastParent_ = o.parent();
    cachedSize_ = sizeDelta;
    cachedPivot_ = pivot;
    synced_ = true;
    return;
  }
  const Vector3 lp = o.localPosition();
  SceneObject* parent = o.parent();
  const Vector2 reference = AnchorReference(pr);
  // Must run before the position is written below, or the outside move would be lost. Under a new
  // parent the old offset has no meaning and is measured afresh; under the same one the move is
  // added: from a last x of 10 to 15 shifts anchoredPosition.x by 5.
  if (synced_) {
    if (lastParent_.get() != parent) {
      self->anchoredPosition = Vector2(lp.x, lp.y) - reference;
    } else if (lp.x != lastLocal_.x || lp.y != lastLocal_.y) {
      self->anchoredPosition += Vector2(lp.x, lp.y) - lastLocal_;
    }
  }
  const Vector2 local = reference + anchoredPosition;
  if (local.x != lp.x || local.y != lp.y) o.SetLocalPosition({local.x, local.y, lp.z});
  // Records the layout's own result, so the next pass does not mistake it for an outside move.
  lastLocal_ = local;
  lastParent_ = parent;
  cachedSize_ = pr.size() * (anchorMax - anchorMin) + sizeDelta;
  cachedPivot_ = pivot;
  synced_ = true;
}

void RectTransform::SyncUp() const {
  if (freshScopes_ > 0) return;
  // Going from the bottom up works because sizes are computed from layout values, not from the
  // placement of the rectangles above.
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (RectTransform* rt = RectOf(o)) rt->Sync();
}

void RectTransform::SyncTree(bool parentFresh) {
  // Goes first, because the children are told that this rectangle's cached size and pivot are
  // fresh.
  SyncWith(parentFresh);
  for (const auto& child : object().children())
    for (auto* rt : child->GetComponents<RectTransform>()) rt->SyncTree(true);
}

void RectTransform::Changed() { SyncTree(); }

void RectTransform::UpdateLayout() {
  SyncUp();
  SyncTree();
}

void RectTransform::UpdateAllLayouts(Engine& engine) {
  for (const auto& root : engine.roots()) {
    // Only the topmost rectangles of each branch; SyncTree walks down from there.
    std::vector<SceneObject*> stack{root.get()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (RectTransform* rt = RectOf(o)) {
        rt->SyncTree();
        continue;
      }
      for (const auto& c : o->children()) stack.push_back(c.get());
    }
  }
}

void RectTransform::OnCreated() { UpdateLayout(); }
void RectTransform::OnEnabled() { UpdateLayout(); }

Vector2 RectTransform::AnchorMin() const { Sync(); return anchorMin; }
Vector2 RectTransform::AnchorMax() const { Sync(); return anchorMax; }
Vector2 RectTransform::Pivot() const { Sync(); return pivot; }
Vector2 RectTransform::SizeDelta() const { Sync(); return sizeDelta; }
Vector2 RectTransform::AnchoredPosition() const { Sync(); return anchoredPosition; }

// The setters sync before writing so that a pending outside move is absorbed first; otherwise
// Changed would add that move to a position just set.
void RectTransform::SetAnchorMin(const Vector2& value) { Sync(); anchorMin = value; Changed(); }
void RectTransform::SetAnchorMax(const Vector2& value) { Sync(); anchorMax = value; Changed(); }
void RectTransform::SetPivot(const Vector2& value) { Sync(); pivot = value; Changed(); }
void RectTransform::SetSizeDelta(const Vector2& value) { Sync(); sizeDelta = value; Changed(); }
void RectTransform::SetAnchoredPosition(const Vector2& value) { Sync(); anchoredPosition = value; Changed(); }

Vector2 RectTransform::OffsetMin() const {
  Sync();
  return anchoredPosition - sizeDelta * pivot;
}

Vector2 RectTransform::OffsetMax() const {
  Sync();
  return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot);
}

void RectTransform::SetOffsetMin(const Vector2& value) {
  Sync();
  // Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, sizeDelta 100 and
  // anchoredPosition 0, going from -50 to -30 is a shift of 20: sizeDelta becomes 80,
  // anchoredPosition 10, and the upper offset stays 10 + 40 = 50.
  const Vector2 shift = value - (anchoredPosition - sizeDelta * pivot);
  sizeDelta -= shift;
  anchoredPosition += shift * (Vector2(1, 1) - pivot);
  Changed();
}

void RectTransform::SetOffsetMax(const Vector2& value) {
  Sync();
  // The mirror case: the lower-left corner stays, so the size grows by the shift and the pivot
  // follows by its own fraction of it.
  const Vector2 shift = value - (anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot));
  sizeDelta += shift;
  anchoredPosition += shift * pivot;
  Changed();
}

Rect RectTransform::rect() const {
  Sync();
  const Vector2 size = cachedSize_;
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Sync();
  const int i = static_cast<int>(axis);
  const Rect pr = ParentLocalRect(false);
  // Solves the size formula for sizeDelta: 300 wanted in a parent 400 wide with anchors 0 to 1
  // gives -100.
  sizeDelta[i] = size - pr.size()[i] * (anchorMax[i] - anchorMin[i]);
  Changed();
}

void RectTransform::SetSize(const Vector2& size) {
  Sync();
  const Rect pr = ParentLocalRect(false);
  sizeDelta = size - pr.size() * (anchorMax - anchorMin);
  Changed();
}

Vector3 RectTransform::Position() const {
  SyncUp();
  return object().position();
}

void RectTransform::SetPosition(const Vector3& world) {
  SyncUp();
  // Only the object is moved here; Changed then finds the difference from lastLocal_ and shifts
  // anchoredPosition. A root canvas is put back at the screen centre.
  object().SetPosition(world);
  Changed();
}

Vector3 RectTransform::LocalPosition() const {
  Sync();
  return object().localPosition();
}

void RectTransform::SetLocalPosition(const Vector3& local) {
  Sync();
  object().SetLocalPosition(local);
  Changed();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  SyncUp();
  const Rect r = rect();
  const SceneObject& o = object();
  return {o.TransformPoint({r.x, r.y, 0}), o.TransformPoint({r.x, r.y + r.height, 0}),
          o.TransformPoint({r.x + r.width, r.y + r.height, 0}), o.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::WorldRect() const {
  const auto corners = GetWorldCorners();
  // Taking the minimum and maximum covers rotation: a 100×100 square turned by 45 degrees gives a
  // box about 141 wide.
  Vector2 lo(corners[0].x, corners[0].y), hi = lo;
  for (const auto& c : corners) {
    lo = glm::min(lo, Vector2(c.x, c.y));
    hi = glm::max(hi, Vector2(c.x, c.y));
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::ScreenPointToLocal(const Vector2& screenPoint) const {
  SyncUp();
  // A screen point has no depth, so it borrows the object's own world z.
  const Vector3 local = object().InverseTransformPoint({screenPoint.x, screenPoint.y, object().position().z});
  return {local.x, local.y};
}

bool RectTransform::ContainsScreenPoint(const Vector2& screenPoint) const {
  const Rect r = rect();
  const Vector2 p = ScreenPointToLocal(screenPoint);
  // Edges count as inside, so a point on a shared border reaches the one on top.
  return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void RectTransform::SetParent(SceneObject* parent, bool worldPositionStays) {
  SyncUp();
  // The new parent's chain must be placed before the move, as keeping the world placement depends
  // on where that parent is.
  if (parent)
    if (RectTransform* p = RectOf(parent)) p->SyncUp();
  // Saved because a layout run during the re-parenting would see a new parent and measure
  // anchoredPosition afresh.
  const Vector2 anchored = anchoredPosition;
  object().SetParent(parent, worldPositionStays);
  if (worldPositionStays) {
    // The engine kept the world placement; measure it against the new parent.
    const Vector3 lp = object().localPosition();
    anchoredPosition = Vector2(lp.x, lp.y) - AnchorReference();
  } else {
    anchoredPosition = anchored;
  }
  // Without these two records Changed would take the new parent for an outside change and
  // overwrite the anchoredPosition just settled.
  lastParent_ = object().parent();
  lastLocal_ = Vector2(object().localPosition());
  Changed();
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays) {
  SetParent(parent ? &parent->object() : nullptr, worldPositionStays);
}

}  // namespace bb
