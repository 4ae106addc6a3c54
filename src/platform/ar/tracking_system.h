#pragma once
// The tracking back end's per-engine state: runtime ids, the loads waiting for the end of the
// frame, and the simulated recognition that sessions (`found PATH`, `lost PATH`) and tests drive.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace bb {

class TrackingTarget;

class TrackingSystem : public EngineService {
 public:
  // Unique for the engine's run; every load attempt takes one.
  int NextRuntimeId() { return ++lastRuntimeId_; }

  void QueueLoad(TrackingTarget* target);
  // Completes the loads asked for so far (the back end's update at the end of each frame). Loads
  // asked for by a load callback wait for the next update.
  void CompleteLoads();
  // Tracked targets are watched: one whose tracker is destroyed is lost at the next update.
  void Watch(TrackingTarget* target);
  void LoseTargetsOfGoneTrackers();
  void Draw(Engine&) override {
    LoseTargetsOfGoneTrackers();
    CompleteLoads();
  }

  // The simulated camera: the target on the scene object at `path` (an image or object target)
  // comes into view or leaves it. False with a message when there is no such target or it cannot
  // be found (not loaded, tracker gone, already tracked) or lost (not tracked).
  static bool Find(Engine& engine, const std::string& path, std::string& error);
  static bool Lose(Engine& engine, const std::string& path, std::string& error);

 private:
  int lastRuntimeId_ = 0;
  std::vector<Ref<TrackingTarget>> pending_;
  std::vector<Ref<TrackingTarget>> watched_;
};

}  // namespace bb
