#pragma once
// Buttons, toggles and sliders: widgets with an interactable flag whose look follows it (the
// target graphic is tinted with the normal or the disabled colour).

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace bb {

class RectTransform;

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the graphic on the same object when not set
  Color normalColor = Color::White();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable flag set and the component active and enabled.
  bool IsInteractable() const;
  void SetInteractable(bool value);
  // The set-up it runs when enabled and before its first frame: finds the target graphic and
  // applies the look of the current state. Public so that a caller can run it again.
  void Setup();
  int setupRuns() const { return setupRuns_; }

 protected:
  void OnEnabled() override;
  void OnStart() override;
  void OnDisabled() override;
  void ApplyLook();

 private:
  int setupRuns_ = 0;
};

class Button : public Selectable, public PointerClickHandler {
 public:
  Event<> onClick;

  // As a tap on it: raises onClick when interactable; returns whether it did.
  bool Click();
  void OnPointerClick(const PointerEventData& data) override;
};

class Toggle : public Selectable, public PointerClickHandler {
 public:
  bool isOn = true;
  Ref<Graphic> graphic;  // shown (enabled) while on
  Event<bool> onValueChanged;

  bool IsOn() const { return isOn; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  void OnPointerClick(const PointerEventData& data) override;

 protected:
  void OnEnabled() override;

 private:
  void ApplyGraphic();
};

// A horizontal slider, left = minValue. A press or drag on it sets the value under the finger.
class Slider : public Selectable, public PointerDownHandler, public DragHandler {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Ref<RectTransform> fillRect;    // stretched from the left to the value
  Ref<RectTransform> handleRect;  // anchored at the value
  Event<float> onValueChanged;

  float Value() const { return value; }
  // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float NormalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;

 protected:
  void OnEnabled() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromScreen(const Vector2& screenPoint);
};

// Scene-bindable pointer events for an object (the colour wheel's press and release, a
// sticker's tap, an overlay's tap).
class PointerEvents : public Component,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public PointerClickHandler {
 public:
  Event<> onPointerDown;
  Event<> onPointerUp;
  Event<> onPointerClick;

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace bb
