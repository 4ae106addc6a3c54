#pragma once
// Graphics: what a canvas draws and what taps hit. A graphic fills its object's layout rectangle.
// Its colour is its own (a scene or code sets it); a selectable (button, toggle, slider) adds a
// tint for its state on top, so setting a colour never fights the interactable look.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace bb {

class Canvas;
class RectTransform;
class Sprite;
class Texture;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void SetColor(const Color& value) { color = value; }
  // The tint of the selectable that drives this graphic (white when none).
  const Color& tint() const { return tint_; }
  void SetTint(const Color& value) { tint_ = value; }
  // What is drawn: colour × tint.
  Color DrawnColor() const;

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this graphic's object.
  Canvas* canvas() const;
  // True when the point lies in the graphic's rectangle.
  bool HitTest(const Vector2& screenPoint) const;
  // A raycast target that is active, enabled and under a canvas.
  bool IsRaycastable() const;

 private:
  Color tint_ = Color::White();
};

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  bool preserveAspect = false;

  void SetSprite(std::shared_ptr<Sprite> value) { sprite = std::move(value); }
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};  // the part of the texture shown, as fractions

  void SetTexture(std::shared_ptr<Texture> value) { texture = std::move(value); }
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 36;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }
};

}  // namespace bb
