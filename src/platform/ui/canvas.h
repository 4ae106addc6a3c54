#pragma once
// Canvases. A root canvas (no canvas above it) is screen space: it covers the whole screen, its
// world units are screen pixels (origin lower-left, y up) and its rectangle is driven: size =
// screen size ÷ scaleFactor, scaled by scaleFactor, pivot at the screen's centre. A canvas below
// another one is an ordinary rectangle of its parent that can draw in an order of its own
// (overrideSorting with sortingOrder) and needs raycasters of its own to be tapped.
//
// Drawing and tap order: canvases by effective sorting order (higher on top; equal orders by tree
// order, later on top); within a canvas, later in tree order is on top.
//
// Raycasters sit on a canvas's object and let taps reach the canvas's graphics (those whose
// nearest canvas is that canvas).

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace bb {

class Graphic;
class RectTransform;

class Canvas : public Component {
 public:
  float scaleFactor = 1;
  bool overrideSorting = false;
  int sortingOrder = 0;

  bool IsRootCanvas() const;
  Canvas* RootCanvas() const;
  // The root canvas's scale factor (canvas units to screen pixels).
  float ScaleFactor() const;
  void SetScaleFactor(float value);
  // Own sorting order for a root canvas or one that overrides sorting, else its parent canvas's.
  int EffectiveSortingOrder() const;
  // The canvas that decides the drawing order of this one's content (itself or an ancestor).
  const Canvas* SortingCanvas() const;
  // Width and height in screen pixels.
  Vector2 PixelSize() const;
  RectTransform* rectTransform() const;

  // The nearest canvas on the object or above it; nullptr when there is none.
  static Canvas* FindNearest(const SceneObject* object);
  // Canvases that are active and enabled, topmost first.
  static std::vector<Canvas*> SortedCanvases(Engine& engine);

 protected:
  void OnCreated() override;
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the graphic's nearest canvas
};

class BaseRaycaster : public Component {
 public:
  // Adds a raycaster of the same kind (and settings) to `object`; used for canvases made at run
  // time that must take taps the way an existing canvas does.
  virtual BaseRaycaster* AddSameKindTo(SceneObject& object) const = 0;
  // Appends the raycast targets of this raycaster's canvas under the point (any order).
  virtual void Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits) const = 0;
  Canvas* canvas() const;
};

// Hits the canvas's graphics whose rectangles hold the point and whose raycastTarget is set.
class GraphicRaycaster : public BaseRaycaster {
 public:
  BaseRaycaster* AddSameKindTo(SceneObject& object) const override;
  void Raycast(const Vector2& screenPoint, std::vector<RaycastHit>& hits) const override;
};

}  // namespace bb
