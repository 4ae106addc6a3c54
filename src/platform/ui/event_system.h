#pragma once
// The event system: turns touches and taps into pointer events on the UI. A point is hit-tested
// against every active canvas with an enabled raycaster; the topmost raycast target wins
// (canvas sorting order first, then drawing order within the canvas). From that target the
// events go to the first object, itself or an ancestor, that handles them (pointer.h).
//
// Where it runs: at the start of each frame (this service's BeginFrame) it first brings every
// layout rectangle up to date (fields written directly, screen changes), then reads the frame's
// touches: Began presses, Moved drags (past `dragThreshold` pixels), Ended releases and clicks.
// Tap() does a press and a release at once, between frames. The service exists once a canvas
// has been created (or on first use).

#include <map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer.h"

namespace bb {

class Component;
class Graphic;

class EventSystem : public EngineService {
 public:
  float dragThreshold = 10;  // pixels

  // Raycast targets under the point, topmost first.
  std::vector<RaycastHit> RaycastAll(Engine& engine, const Vector2& screenPoint) const;
  // The topmost raycast target, or nullptr.
  Graphic* Raycast(Engine& engine, const Vector2& screenPoint) const;
  // Press and release at the point now; returns the graphic that was hit (nullptr for none).
  Graphic* Tap(Engine& engine, const Vector2& screenPoint);

  // Pointer events by hand (the touch feed uses these too).
  void PointerDown(Engine& engine, int pointerId, const Vector2& screenPoint);
  void PointerMove(Engine& engine, int pointerId, const Vector2& screenPoint);
  void PointerUp(Engine& engine, int pointerId, const Vector2& screenPoint);
  bool IsPressed(int pointerId) const { return pointers_.count(pointerId) > 0; }

  void BeginFrame(Engine& engine) override;
  // Brings every layout rectangle up to date before drawing.
  void Draw(Engine& engine) override;
  static EventSystem& Of(Engine& engine) { return engine.Service<EventSystem>(); }

 private:
  struct Pointer {
    PointerEventData data;
    Ref<Graphic> pressed;
    Ref<Component> downHandler;
    Ref<Component> upHandler;
    Ref<Component> clickHandler;
    Ref<Component> dragHandler;
    bool dragging = false;
  };
  std::map<int, Pointer> pointers_;
};

}  // namespace bb
