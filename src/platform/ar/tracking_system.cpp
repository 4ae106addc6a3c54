/*
 * Collects load requests and tracked targets, and works through both lists once per Draw: targets
 * of destroyed trackers are dropped first, then waiting loads are completed. The lists hold
 * references, so a target destroyed in the meantime is skipped. Find and Lose bypass the lists and
 * report straight to the target at a scene path.
 */
#include "platform/ar/tracking_system.h"

#include "platform/ar/target.h"

namespace bb {

void TrackingSystem::QueueLoad(TrackingTarget* target) { pending_.emplace_back(target); }

void TrackingSystem::CompleteLoads() {
  std::vector<Ref<TrackingTarget>> due;
  // Callbacks may queue further loads; emptying the member first keeps them from changing the
  // vector being walked.
  due.swap(pending_);
  for (auto& ref : due)
    if (TrackingTarget* target = ref.get()) target->CompleteLoad();
}

void TrackingSystem::Watch(TrackingTarget* target) { watched_.emplace_back(target); }

void TrackingSystem::LoseTargetsOfGoneTrackers() {
  std::vector<Ref<TrackingTarget>> watched;
  // A lost handler may lead to a new Watch call, which then goes into the fresh list.
  watched.swap(watched_);
  for (auto& ref : watched) {
    TrackingTarget* target = ref.get();
    if (!target || !target->IsTracked()) continue;
    target->LeaveGoneTracker();
    // Targets no longer tracked drop out here and return through Watch when found again.
    if (target->IsTracked()) watched_.push_back(ref);
  }
}

namespace {

TrackingTarget* TargetAt(Engine& engine, const std::string& path, std::string& error) {
  SceneObject* object = engine.Find(path);
  if (!object) {
    error = "no scene object at '" + path + "'";
    return nullptr;
  }
  TrackingTarget* target = object->GetComponent<TrackingTarget>();
  if (!target) error = "'" + path + "' has no image or object target";
  return target;
}

}  // namespace

bool TrackingSystem::Find(Engine& engine, const std::string& path, std::string& error) {
  TrackingTarget* target = TargetAt(engine, path, error);
  if (!target) return false;
  std::string reason;
  if (target->ReportFound(reason)) return true;
  error = "'" + path + "' cannot be found: " + reason;
  return false;
}

bool TrackingSystem::Lose(Engine& engine, const std::string& path, std::string& error) {
  TrackingTarget* target = TargetAt(engine, path, error);
  if (!target) return false;
  std::string reason;
  if (target->ReportLost(reason)) return true;
  error = "'" + path + "' cannot be lost: " + reason;
  return false;
}

}  // namespace bb
