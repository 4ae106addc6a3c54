/*
 * Registers the trackers, the targets and their source and result records with the type registry,
 * under the names used outside the code. It also adds two commands that simulate a target entering
 * or leaving the camera view, and a probe that reports a target's state as a word. The commands go
 * through TrackingSystem, so they obey the same conditions as the targets' own found and lost
 * reports.
 */
#include "platform/ar/types.h"

#include "platform/ar/target.h"
#include "platform/ar/tracker.h"
#include "platform/ar/tracking_system.h"
#include "platform/content/type_registry.h"
#include "platform/engine/engine.h"

namespace bb {

namespace {

// "tracked", "loaded", "loading", "not loaded" or "none" (no target on that object).
std::string TargetState(Engine& engine, const std::string& path) {
  SceneObject* object = engine.Find(path);
  TrackingTarget* target = object ? object->GetComponent<TrackingTarget>() : nullptr;
  if (!target) return "none";
  // The order matters: a tracked target is also loaded, so the narrower state is tested first. A
  // target whose load failed reads as "not loaded", the same as one that never asked.
  if (target->IsTracked()) return "tracked";
  if (target->IsLoaded()) return "loaded";
  if (target->IsLoadPending()) return "loading";
  return "not loaded";
}

bool NeedsPath(const std::vector<std::string>& args, const char* command, std::string& error) {
  // The commands read args[0] only after this has passed, so an empty argument list never reaches
  // that access.
  if (args.size() == 1) return true;
  error = std::string(command) + " takes one scene object path";
  return false;
}

}  // namespace

void RegisterArTypes(TypeRegistry& r) {
  r.Component<ImageTracker>("ImageTracker");
  r.Component<ObjectTracker>("ObjectTracker");

  // Targets copy this record at start-up, so values changed later through a target's "source"
  // field do not affect its loads.
  r.Record<ImageTargetSource>("ImageTargetSource")
      .Field("dataSourceType", &ImageTargetSource::dataSourceType)
      .Field("pathType", &ImageTargetSource::pathType)
      .Field("path", &ImageTargetSource::path)
      .Field("name", &ImageTargetSource::name)
      .Field("scale", &ImageTargetSource::scale);
  r.Record<ObjectTargetSource>("ObjectTargetSource")
      .Field("dataSourceType", &ObjectTargetSource::dataSourceType)
      .Field("pathType", &ObjectTargetSource::pathType)
      .Field("modelPath", &ObjectTargetSource::modelPath)
      .Field("extraFilePaths", &ObjectTargetSource::extraFilePaths)
      .Field("name", &ObjectTargetSource::name)
      .Field("scale", &ObjectTargetSource::scale);

  // This is what the loaded and unloaded events carry, beside their success flag.
  r.Record<LoadedTarget>("LoadedTarget")
      .Field("runtimeId", &LoadedTarget::runtimeId)
      .Field("name", &LoadedTarget::name)
      .Field("aspectRatio", &LoadedTarget::aspectRatio);

  // The tracker is exposed as a plain member. A value written before start-up is picked up by the
  // load request in OnStart; a later write does not pass through SetTracker, which does the
  // unloading and reloading.
  r.Component<ImageTarget>("ImageTarget")
      .Field("tracker", &ImageTarget::tracker)
      .Field("source", &ImageTarget::source)
      .Field("size", &ImageTarget::size)
      .Field("hideWhenNotTracked", &ImageTarget::hideWhenNotTracked)
      .Field("OnTargetFound", &ImageTarget::OnTargetFound)
      .Field("OnTargetLost", &ImageTarget::OnTargetLost)
      .Field("OnTargetLoaded", &ImageTarget::OnTargetLoaded)
      .Field("OnTargetUnloaded", &ImageTarget::OnTargetUnloaded)
      .Method("EnableTracking", &ImageTarget::EnableTracking)
      .Method("DisableTracking", &ImageTarget::DisableTracking);
  r.Component<ObjectTarget>("ObjectTarget")
      .Field("tracker", &ObjectTarget::tracker)
      .Field("source", &ObjectTarget::source)
      .Field("hideWhenNotTracked", &ObjectTarget::hideWhenNotTracked)
      .Field("OnTargetFound", &ObjectTarget::OnTargetFound)
      .Field("OnTargetLost", &ObjectTarget::OnTargetLost)
      .Field("OnTargetLoaded", &ObjectTarget::OnTargetLoaded)
      .Field("OnTargetUnloaded", &ObjectTarget::OnTargetUnloaded);

  // The report is made at once, not queued for the end of the frame. A target whose load is still
  // waiting is therefore refused as not loaded, and the command has to come after the update that
  // completes the load.
  r.Command(
      "found",
      [](Engine& engine, const std::vector<std::string>& args, std::string& error) {
        return NeedsPath(args, "found", error) && TrackingSystem::Find(engine, args[0], error);
      },
      "found PATH   (the image or object target on that object comes into view)");
  r.Command(
      "lost",
      [](Engine& engine, const std::vector<std::string>& args, std::string& error) {
        return NeedsPath(args, "lost", error) && TrackingSystem::Lose(engine, args[0], error);
      },
      "lost PATH   (the target on that object leaves the view)");
  r.Probe("target", [](Engine& engine, const std::string& path) { return TargetState(engine, path); });
}

}  // namespace bb
