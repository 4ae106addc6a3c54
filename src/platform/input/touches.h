#pragma once
// Touches: the fingers on the screen, frame by frame, as a device reports them. Sessions, tests
// and (later) a window feed raw down / move / up reports; at the start of each frame they become
// that frame's touch list with a phase per finger.
//
// Screen pixels: origin at the lower-left corner, x to the right, y upwards.
//
// Phases: a finger that went down since the last frame is Began; one whose position changed is
// Moved, otherwise Stationary; a finger lifted since the last frame is Ended for exactly one frame
// (at its last position, or where it was lifted) and gone in the frame after. A finger changes
// phase at most once a frame: a down and an up reported between two frames show as Began in the
// first frame and Ended in the next, so every press is seen. Several moves between two frames
// merge into one. The list keeps the order in which the fingers went down.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace bb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* ToString(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};       // screen pixels
  Vector2 deltaPosition{0, 0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;          // since the finger's last change
};

class Touches : public EngineService {
 public:
  // Raw reports; they take effect at the start of the next frame. A down for a finger that is
  // already down acts as a move; a move or up for a finger that is not down is ignored (with a
  // warning).
  void Down(int fingerId, Vector2 position);
  void Move(int fingerId, Vector2 position);
  void Up(int fingerId);
  void Up(int fingerId, Vector2 position);
  // Mouse wheel notches (positive: away from the user); summed until the next frame.
  void Scroll(float notches);

  // This frame's touches, in the order the fingers went down (ended ones included this frame).
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch* Find(int fingerId) const;
  // Wheel notches of this frame.
  float wheelDelta() const { return wheel_; }
  // True when a finger is down or still has reports waiting.
  bool IsDown(int fingerId) const;

  // Builds this frame's list once per frame; every layer that reads touches in its own
  // BeginFrame calls it first, so the order of the services does not matter.
  void Update(Engine& engine);
  void BeginFrame(Engine& engine) override { Update(engine); }
  uint64_t updatedFrame() const { return updatedFrame_; }

  static Touches& Of(Engine& engine) { return engine.Service<Touches>(); }

 private:
  enum class ReportKind { Down, Move, Up };
  struct Report {
    ReportKind kind;
    int fingerId;
    Vector2 position;
    bool hasPosition;
  };
  struct Live {
    int fingerId;
    Vector2 position;
    Vector2 lastPosition;
    double lastChange;
    bool ended;
  };
  std::vector<Report> pending_;
  std::vector<Live> live_;
  std::vector<Touch> touches_;
  float wheel_ = 0;
  float pendingWheel_ = 0;
  uint64_t updatedFrame_ = 0;
};

}  // namespace bb
