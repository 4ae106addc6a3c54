#pragma once
// Small builders for UI tests: a screen-space canvas with a raycaster, rectangles, images and
// buttons placed by anchors and size.

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace bb::testing {

inline Canvas* MakeCanvas(World& world, const std::string& name, float scale = 1, int order = 0) {
  SceneObject* o = world.Create(name);
  o->AddComponent<RectTransform>();
  auto* c = o->AddComponent<Canvas>();
  c->scaleFactor = scale;
  c->sortingOrder = order;
  o->AddComponent<GraphicRaycaster>();
  return c;
}

inline RectTransform* MakeRect(World& world, const std::string& name, SceneObject* parent, Vector2 anchorMin,
                               Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition = {0, 0},
                               Vector2 pivot = {0.5f, 0.5f}) {
  SceneObject* o = world.Create(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->sizeDelta = sizeDelta;
  rt->anchoredPosition = anchoredPosition;
  rt->pivot = pivot;
  rt->UpdateLayout();
  return rt;
}

// A full-parent rectangle.
inline RectTransform* MakeStretched(World& world, const std::string& name, SceneObject* parent) {
  return MakeRect(world, name, parent, {0, 0}, {1, 1}, {0, 0});
}

// An image centred on a point of a canvas of scale 1 (anchors at the lower-left corner).
inline Image* MakeImageAt(World& world, const std::string& name, SceneObject* parent, Vector2 centre, Vector2 size) {
  RectTransform* rt = MakeRect(world, name, parent, {0, 0}, {0, 0}, size, centre);
  return rt->object().AddComponent<Image>();
}

inline Button* MakeButtonAt(World& world, const std::string& name, SceneObject* parent, Vector2 centre, Vector2 size) {
  Image* image = MakeImageAt(world, name, parent, centre, size);
  return image->object().AddComponent<Button>();
}

}  // namespace bb::testing
