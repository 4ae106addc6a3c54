/*
 * Stores widget state, redraws the graphics that show it and turns pointer events into listener
 * calls. Toggle and Slider save the new value and update their graphics before raising
 * onValueChanged, so a listener finds the widget already in its new state. They check
 * IsInteractable on pointer input only, so code can still set their values while the user cannot.
 * PointerEvents makes no such check and forwards what it receives.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace bb {

// Selectable

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

void Selectable::SetInteractable(bool value) {
  interactable = value;
  ApplyLook();
}

void Selectable::Setup() {
  ++setupRuns_;
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyLook();
}

void Selectable::ApplyLook() {
  // The tint follows the flag alone; disabling the component does not grey the graphic.
  if (Graphic* g = targetGraphic.get()) g->SetTint(interactable ? normalColor : disabledColor);
}

void Selectable::OnEnabled() { Setup(); }
void Selectable::OnStart() { Setup(); }
void Selectable::OnDisabled() {}

// Button

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

// Toggle

void Toggle::SetIsOn(bool value) {
  if (isOn == value) return;
  isOn = value;
  ApplyGraphic();
  onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn = value;
  ApplyGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnEnabled() {
  Selectable::OnEnabled();
  ApplyGraphic();
}

void Toggle::ApplyGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

// Slider

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Clamp01(t)); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // The limits may be given in reverse, but std::clamp needs them in order. With minValue 10 and
  // maxValue 0, a normalized 0.25 gives 7.5, which passes the clamp to 0..10.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  const bool changed = v != value;
  value = v;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->SetAnchorMin({0, fill->AnchorMin().y});
    fill->SetAnchorMax({t, fill->AnchorMax().y});
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->SetAnchorMin({t, handle->AnchorMin().y});
    handle->SetAnchorMax({t, handle->AnchorMax().y});
  }
}

void Slider::SetFromScreen(const Vector2& screenPoint) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || !IsInteractable()) return;
  const Rect r = rt->rect();
  if (r.width <= 0) return;
  const Vector2 local = rt->ScreenPointToLocal(screenPoint);
  // With r.x = -100 and a width of 200, a local x of 50 gives 0.75. A drag past either end is
  // clamped by SetNormalizedValue.
  SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromScreen(data.position); }
void Slider::OnDrag(const PointerEventData& data) { SetFromScreen(data.position); }

void Slider::OnEnabled() {
  Selectable::OnEnabled();
  // Passes the stored value through Set again, so one written straight to the field is clamped and
  // drawn, without raising the event.
  Set(value, false);
}

// PointerEvents

void PointerEvents::OnPointerDown(const PointerEventData&) { onPointerDown.Invoke(); }
void PointerEvents::OnPointerUp(const PointerEventData&) { onPointerUp.Invoke(); }
void PointerEvents::OnPointerClick(const PointerEventData&) { onPointerClick.Invoke(); }

}  // namespace bb
