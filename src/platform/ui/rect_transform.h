#pragma once
// Layout rectangles. A RectTransform places its scene object inside the rectangle of its parent
// (the parent object's RectTransform; a parent without one counts as an empty rectangle at the
// parent's origin) and drives the object's local x and y from that layout; z, rotation and scale
// stay the object's own.
//
// Units: the parent's local units. Under a screen-space canvas world units are screen pixels with
// the origin at the lower-left corner, x to the right and y upwards; the canvas's scale factor
// turns canvas units into pixels.
//
// The layout:
//   anchor box     = parent rect min + parent size × (anchorMin .. anchorMax)
//   size           = parent size × (anchorMax − anchorMin) + sizeDelta
//   pivot (local)  = anchor box min + anchor box size × pivot + anchoredPosition
//   rect           = (−pivot × size, size), relative to the pivot
//   offsetMin      = lower-left corner − anchor box min  = anchoredPosition − sizeDelta × pivot
//   offsetMax      = upper-right corner − anchor box max = anchoredPosition + sizeDelta × (1 − pivot)
// Changing anchors, pivot or size keeps anchoredPosition (so the rectangle may move); moving the
// object (its transform, world position) changes anchoredPosition.
//
// The fields are what content files set; code goes through the operations, which keep the
// object's placement and the layout of the rectangles below in step. A field written directly is
// taken up at the next read through an operation and at the start of each frame. When the
// object's own transform is moved directly, the layout adopts the move (anchoredPosition shifts by
// it); the first layout of a new rectangle takes anchoredPosition as given.

#include <array>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace bb {

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};
  Vector2 anchoredPosition{0, 0};

  // Layout in the parent's rectangle.
  Vector2 AnchorMin() const;
  void SetAnchorMin(const Vector2& value);
  Vector2 AnchorMax() const;
  void SetAnchorMax(const Vector2& value);
  Vector2 Pivot() const;
  void SetPivot(const Vector2& value);
  Vector2 SizeDelta() const;
  void SetSizeDelta(const Vector2& value);
  Vector2 AnchoredPosition() const;
  void SetAnchoredPosition(const Vector2& value);
  // Edge offsets: lower-left corner from the anchor box's lower-left, upper-right from its upper-right.
  Vector2 OffsetMin() const;
  void SetOffsetMin(const Vector2& value);
  Vector2 OffsetMax() const;
  void SetOffsetMax(const Vector2& value);

  // The computed rectangle in local units, relative to the pivot.
  Rect rect() const;
  float Width() const { return rect().width; }
  float Height() const { return rect().height; }
  Vector2 Size() const { return rect().size(); }
  // Sets the width or height while the anchors stay; the pivot keeps its place.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  void SetSize(const Vector2& size);

  // World placement of the pivot (screen pixels under a screen-space canvas).
  Vector3 Position() const;
  void SetPosition(const Vector3& world);
  Vector3 LocalPosition() const;
  void SetLocalPosition(const Vector3& local);
  // Corners in world units: lower-left, upper-left, upper-right, lower-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The smallest world rectangle holding the four corners (x, y of its lower-left corner).
  Rect WorldRect() const;
  // A screen point in this rectangle's local units, measured from its pivot.
  Vector2 ScreenPointToLocal(const Vector2& screenPoint) const;
  bool ContainsScreenPoint(const Vector2& screenPoint) const;

  // Re-parents (nullptr: a root), keeping the world placement or the local layout values.
  // Anchors, pivot and sizeDelta stay, so a stretching rectangle takes the new parent's size.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  void SetParent(RectTransform* parent, bool worldPositionStays = true);
  // The parent object's rectangle, or nullptr.
  RectTransform* ParentRect() const;

  // Brings the placement of this rectangle and of every rectangle below it up to date.
  void UpdateLayout();
  // The same for every rectangle of the engine (done at the start of each frame and before drawing).
  static void UpdateAllLayouts(Engine& engine);

  // While one lives, rectangles are taken as they were last laid out, without bringing them up to
  // date (for many reads right after UpdateAllLayouts, such as a tap's hit tests). Nothing may
  // change a layout while it lives.
  class FreshScope {
   public:
    FreshScope() { ++freshScopes_; }
    ~FreshScope() { --freshScopes_; }
    FreshScope(const FreshScope&) = delete;
    FreshScope& operator=(const FreshScope&) = delete;
  };

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  void Sync() const;     // this rectangle's own placement
  // The same; `parentFresh`: the parent was laid out just before, its cached size holds.
  void SyncWith(bool parentFresh) const;
  void SyncUp() const;   // and that of every rectangle above it (for world placement)
  void SyncTree(bool parentFresh = false);  // this one and every one below
  Vector2 ComputedSize() const;
  Vector2 EffectivePivot() const;
  void Changed();
  // The point anchoredPosition is measured from, in the parent's local units.
  Vector2 AnchorReference() const;
  Vector2 AnchorReference(const Rect& parentRect) const;
  Rect ParentLocalRect(bool parentFresh) const;

  static inline int freshScopes_ = 0;
  mutable Vector2 cachedSize_{0, 0};   // size and pivot as of the last layout
  mutable Vector2 cachedPivot_{0.5f, 0.5f};

  mutable bool synced_ = false;
  mutable Ref<SceneObject> lastParent_;
  mutable Vector2 lastLocal_{0, 0};
};

// The object's RectTransform, or nullptr.
RectTransform* RectOf(const SceneObject* object);

}  // namespace bb
