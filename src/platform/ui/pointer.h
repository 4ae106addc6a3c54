#pragma once
// What a press does: the interfaces a component implements to take part in taps and drags, and
// the data handed to them. The event system (event_system.h) finds the handler for each event on
// the topmost raycast target under the finger or on its nearest ancestor that has one, as a
// screen would.

#include "platform/engine/math.h"

namespace bb {

class Graphic;
class SceneObject;

struct PointerEventData {
  int pointerId = 0;                // the finger id (-1 for an immediate tap)
  Vector2 position{0, 0};           // screen pixels, origin lower-left, y up
  Vector2 pressPosition{0, 0};
  Vector2 delta{0, 0};              // since the last event of this pointer
  Graphic* pressedGraphic = nullptr;  // the raycast target hit when the pointer went down
  bool dragging = false;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the pointer down, wherever the pointer is lifted.
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Sent when the pointer is lifted over the same handler it went down on and no drag began.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// A drag begins once the pointer has moved the event system's drag threshold from where it went
// down; from then on the press gives no click.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) { (void)data; }
  virtual void OnDrag(const PointerEventData& data) = 0;
  virtual void OnEndDrag(const PointerEventData& data) { (void)data; }
};

}  // namespace bb
