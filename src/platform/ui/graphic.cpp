/*
 * Works out a graphic's drawn colour and whether it can be hit, looking up its rectangle and
 * canvas on each call instead of keeping pointers to them.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bb {

Color Graphic::DrawnColor() const {
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return Canvas::FindNearest(&object()); }

bool Graphic::HitTest(const Vector2& screenPoint) const {
  RectTransform* rt = rectTransform();
  // Without a RectTransform nothing is hit.
  return rt && rt->ContainsScreenPoint(screenPoint);
}

bool Graphic::IsRaycastable() const {
  return raycastTarget && isActiveAndEnabled() && canvas() != nullptr;
}

}  // namespace bb
